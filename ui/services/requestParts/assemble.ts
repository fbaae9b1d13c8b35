// Turns the editor's working copy into the arguments of make_http_request. Pure: no store, no
// host, no variables; a later step may rewrite the texts of the result before it is sent.
import { buildQueryString, joinUrl, percentEncode } from "../queryString";
import type { ParamEntry } from "../../types/request";
import { type AuthConfig, authFields } from "./auth";
import {
  type BodyType,
  encodeForm,
  parseBinaryPath,
  parseFormFields,
  parseTextBody,
} from "./bodies";
import { type HeaderRow, headerRowProblem, isBlankHeader } from "./headers";
import { type EffectiveOptions } from "./options";
import { coreT } from "../../i18n/core";

export interface RequestDraft {
  method: string;
  url: string; // base URL, without the query
  params: readonly ParamEntry[];
  headers: readonly HeaderRow[];
  auth: AuthConfig;
  bodyType: string;
  body: string; // raw_data of the current body type
  options: EffectiveOptions;
}

export type MultipartPart = { name: string; value: string } | { name: string; file: string };

export interface HttpRequestArgs {
  method: string;
  url: string;
  headers: Record<string, string>;
  header_list: Array<[string, string]>;
  body: string | null;
  body_file?: string;
  multipart?: MultipartPart[];
  options: EffectiveOptions & { request_id: string };
}

export interface Assembled {
  args: HttpRequestArgs;
  /** Header rows left out, each as "Header "name": reason" for the toast. */
  skipped: string[];
}

function hasField(list: ReadonlyArray<readonly [string, string]>, name: string): boolean {
  const lower = name.toLowerCase();
  return list.some(([n]) => n.toLowerCase() === lower);
}

function appendQuery(url: string, pairs: ReadonlyArray<readonly [string, string]>): string {
  if (pairs.length === 0) return url;
  const query = pairs.map(([k, v]) => `${percentEncode(k)}=${percentEncode(v)}`).join("&");
  const hash = url.indexOf("#");
  const [before, fragment] = hash < 0 ? [url, ""] : [url.slice(0, hash), url.slice(hash)];
  const joiner = before.includes("?")
    ? before.endsWith("?") || before.endsWith("&")
      ? ""
      : "&"
    : "?";
  return before + joiner + query + fragment;
}

type BodyPart = Pick<HttpRequestArgs, "body" | "body_file" | "multipart"> & {
  contentType?: string;
};

function bodyOf(type: string, raw: string): BodyPart | { error: string } {
  switch (type as BodyType) {
    case "json":
      return {
        body: raw === "" ? null : raw,
        contentType: raw === "" ? undefined : "application/json",
      };
    case "raw": {
      const text = parseTextBody(raw);
      return { body: text.text, contentType: text.content_type || undefined };
    }
    case "x-www-form-urlencoded": {
      const fields = parseFormFields(raw).filter((f) => f.enabled);
      const pairs: Array<[string, string]> = [];
      for (const [i, f] of fields.entries()) {
        if (f.name === "" && f.value === "") continue;
        if (f.name === "") return { error: coreT("errors.formFieldName", { number: i + 1 }) };
        pairs.push([f.name, f.value]);
      }
      return { body: encodeForm(pairs), contentType: "application/x-www-form-urlencoded" };
    }
    case "form-data": {
      const parts: MultipartPart[] = [];
      for (const [i, f] of parseFormFields(raw).entries()) {
        if (!f.enabled) continue;
        const blank = f.name === "" && f.value === "" && f.file === null;
        if (blank && f.kind === "text") continue;
        if (f.name === "") return { error: coreT("errors.formFieldName", { number: i + 1 }) };
        if (f.kind === "file") {
          if (!f.file) return { error: coreT("errors.formFieldFile", { name: f.name }) };
          parts.push({ name: f.name, file: f.file });
        } else {
          parts.push({ name: f.name, value: f.value });
        }
      }
      return { body: null, multipart: parts };
    }
    case "binary": {
      const path = parseBinaryPath(raw);
      if (!path) return { error: coreT("errors.binaryFile") };
      return { body: null, body_file: path };
    }
    default:
      return { body: null };
  }
}

/** The call to make, or the reason nothing may be sent. */
export function assembleRequest(
  draft: RequestDraft,
  requestId: string,
): Assembled | { error: string } {
  const skipped: string[] = [];
  const rows: Array<[string, string]> = [];
  for (const row of draft.headers) {
    if (row.is_active !== 1 || isBlankHeader(row)) continue;
    const problem = headerRowProblem(row);
    if (problem) {
      skipped.push(coreT("errors.header.skipped", { name: row.key, problem }));
      continue;
    }
    rows.push([row.key, row.value]);
  }

  const auth = authFields(draft.auth);
  if ("error" in auth) return { error: auth.error };
  const body = bodyOf(draft.bodyType, draft.body);
  if ("error" in body) return { error: body.error };

  // What the body type and the Authorization tab add goes first; rows typed by hand win.
  const added: Array<[string, string]> = [];
  if (body.contentType && !hasField(rows, "content-type")) {
    added.push(["Content-Type", body.contentType]);
  }
  for (const field of auth.headers) {
    if (!hasField(rows, field[0])) added.push(field);
  }

  const url = appendQuery(joinUrl(draft.url, buildQueryString([...draft.params])), auth.query);
  const args: HttpRequestArgs = {
    method: draft.method,
    url,
    headers: {},
    header_list: [...added, ...rows],
    body: body.body,
    options: { ...draft.options, request_id: requestId },
  };
  if (body.body_file !== undefined) args.body_file = body.body_file;
  if (body.multipart !== undefined) args.multipart = body.multipart;
  return { args, skipped };
}
