// A request record as it goes out: variables put in, then the parts assembled. Send uses it with
// the chosen environment; "Copy as cURL" and "Copy as code" with its non-secret values, so a
// copy says exactly what Send would send.
import { parseParams } from "../queryString";
import { substituteDeep, substituteParams } from "../environments/resolveOutgoing";
import {
  type DynamicValues,
  systemDynamicValues,
  variableValues,
} from "../environments/substitute";
import type { EnvironmentVariable } from "../../types/environment";
import type { ParamEntry, RequestRecord } from "../../types/request";
import { type HttpRequestArgs, assembleRequest } from "./assemble";
import { type AuthConfig, parseAuth } from "./auth";
import { type HeaderRow, parseHeaderRows } from "./headers";
import {
  type OptionDefaults,
  type RequestOptions,
  effectiveOptions,
  parseOptions,
} from "./options";

export interface OutgoingParts {
  method: string;
  url: string;
  params: ParamEntry[];
  headers: HeaderRow[];
  auth: AuthConfig;
  bodyType: string;
  body: string;
  options: RequestOptions;
}

/** The parts of a stored or edited record, read as the editor reads them. */
export function partsOf(request: RequestRecord): OutgoingParts {
  return {
    method: request.method || "GET",
    url: request.url || "",
    params: parseParams(request.params),
    headers: parseHeaderRows(request.headers),
    auth: parseAuth(request.auth_type, request.auth_data),
    bodyType: request.body_type || "none",
    body: request.body || "",
    options: parseOptions(request.options),
  };
}

/** The values used in place of {{name}}; secrets left out keep their placeholder. */
export function valuesOf(
  variables: readonly EnvironmentVariable[],
  withSecrets: boolean,
): Map<string, string> {
  // A secret the keyring could not give has no value: the send names it instead.
  return variableValues(variables.filter((v) => !v.unread && (withSecrets || !v.secret)));
}

export interface Outgoing {
  args: HttpRequestArgs;
  /** Header rows left out, for the toast. */
  skipped: string[];
  /** Names used without a value, left in the text as {{name}}. */
  unknown: string[];
  /** The Basic credentials after substitution, when the request uses Basic auth. */
  basic?: { username: string; password: string };
}

/** The call to make, or why nothing can be sent. */
export function prepareOutgoing(
  parts: OutgoingParts,
  defaults: OptionDefaults,
  values: ReadonlyMap<string, string>,
  requestId: string,
  dynamic: DynamicValues = systemDynamicValues,
): Outgoing | { error: string } {
  // Variables first, in every part; then the request is assembled from what they give.
  const shaped = substituteDeep(
    { url: parts.url, headers: parts.headers, auth: parts.auth },
    values,
    dynamic,
  );
  const query = substituteParams(parts.params, values, dynamic);
  const assembled = assembleRequest(
    {
      method: parts.method,
      url: shaped.value.url,
      params: query.value,
      headers: shaped.value.headers,
      auth: shaped.value.auth,
      // A request whose body type is None sends no body.
      bodyType: parts.bodyType,
      body: parts.body,
      options: effectiveOptions(parts.options, defaults),
    },
    requestId,
  );
  if ("error" in assembled) return assembled;
  // Body texts, form values and file paths take variables after assembly, so a value never
  // breaks the stored form's own notation.
  const { body, body_file, multipart } = assembled.args;
  const bodies = substituteDeep({ body, body_file, multipart }, values, dynamic);
  const unknown = [...shaped.unknown];
  for (const name of [...query.unknown, ...bodies.unknown]) {
    if (!unknown.includes(name)) unknown.push(name);
  }
  const args: HttpRequestArgs = { ...assembled.args, body: bodies.value.body };
  if (body_file !== undefined) args.body_file = bodies.value.body_file;
  else delete args.body_file;
  if (multipart !== undefined) args.multipart = bodies.value.multipart;
  else delete args.multipart;
  const auth = shaped.value.auth;
  const basic =
    auth.type === "basic" ? { username: auth.username, password: auth.password } : undefined;
  return { args, skipped: assembled.skipped, unknown, basic };
}
