// What the history is handed with a send from the editor.
import { selectedEnvironment } from "../../stores/EnvironmentStore";
import type { ParamEntry } from "../../types/request";
import type { SendContext } from "../RequestController";
import { type AuthConfig, authData } from "../requestParts/auth";
import { type HeaderRow, isBlankHeader } from "../requestParts/headers";
import { substituteDeep } from "../environments/resolveOutgoing";
import { secretTexts } from "./masking";

export interface EditorFields {
  method: string;
  url: string;
  params: readonly ParamEntry[];
  headers: readonly HeaderRow[];
  auth: AuthConfig;
  bodyType: string;
  body: string;
}

/**
 * The editor's fields as they were (variables unresolved) and the secrets to mask: the auth
 * with the send's variable values put in, and the values of the environment's secret variables.
 */
export function sendContext(
  projectId: string,
  fields: EditorFields,
  values: ReadonlyMap<string, string>,
): SendContext {
  const resolvedAuth = substituteDeep(fields.auth, values).value;
  const secretValues = (selectedEnvironment(projectId)?.variables ?? [])
    .filter((v) => v.secret && v.enabled)
    .map((v) => v.value);
  return {
    source: {
      method: fields.method,
      url: fields.url,
      params: fields.params.map(({ key, value, description, is_active }) => ({
        key,
        value,
        description: description ?? null,
        is_active,
      })),
      headers: fields.headers
        .filter((h) => !isBlankHeader(h))
        .map(({ key, value, is_active }) => ({ key, value, is_active })),
      auth_type: fields.auth.type,
      auth_data: authData(fields.auth),
      body_type: fields.bodyType,
      body: fields.body,
    },
    secrets: secretTexts(resolvedAuth, secretValues),
  };
}
