// Builds the stored record of one send from what the send path had, and turns a record back
// into editor fields. Pure: no store, no database.
import type { HttpResponse, ParamEntry, RequestChanges, RequestRecord } from "../../types/request";
import type { HistoryRecord, HistorySource } from "../../types/history";
import type { HttpRequestArgs } from "../requestParts/assemble";
import { type AuthConfig, authData, parseAuth } from "../requestParts/auth";
import { parseHeaderRows } from "../requestParts/headers";
import { MASK, isCredentialHeader, maskHeaders, maskText, truncateUtf8 } from "./masking";

/** What the send path knows when it hands a send to the history. */
export interface SentRequest {
  id: string;
  projectId: string;
  requestId: string | null;
  sentAt: number;
  args: HttpRequestArgs;
  source: HistorySource;
  /** Texts to mask wherever they appear (see secretTexts). */
  secrets: readonly string[];
}

export type SendOutcome = { response: HttpResponse; body: string } | { error: string };

/** The editor's fields with credentials masked. */
export function maskSource(source: HistorySource, secrets: readonly string[]): HistorySource {
  const auth = parseAuth(source.auth_type, source.auth_data);
  const hidden = (text: string) => (text === "" ? "" : MASK);
  const maskedAuth: AuthConfig = {
    ...auth,
    token: hidden(auth.token),
    password: hidden(auth.password),
    value: hidden(auth.value),
  };
  return {
    ...source,
    url: maskText(source.url, secrets),
    params: source.params.map((p) => ({ ...p, value: maskText(p.value, secrets) })),
    headers: source.headers.map((h) => ({
      ...h,
      value: isCredentialHeader(h.key) ? hidden(h.value) : maskText(h.value, secrets),
    })),
    auth_data: authData(maskedAuth),
    body: maskText(source.body, secrets),
  };
}

function sentBody(
  args: HttpRequestArgs,
  secrets: readonly string[],
): Pick<HistoryRecord, "body_kind" | "request_body"> {
  if (args.multipart !== undefined) {
    const parts = args.multipart.map((p) =>
      "file" in p ? p : { name: p.name, value: maskText(p.value, secrets) },
    );
    return { body_kind: "multipart", request_body: JSON.stringify(parts) };
  }
  if (args.body_file !== undefined) return { body_kind: "file", request_body: args.body_file };
  if (args.body !== null) return { body_kind: "text", request_body: maskText(args.body, secrets) };
  return { body_kind: "none", request_body: null };
}

function responseHeaders(response: HttpResponse): Array<[string, string]> {
  return response.header_list ?? Object.entries(response.headers);
}

/** The record to store; the response body is cut at `bodyLimit` bytes of UTF-8. */
export function historyRecord(
  sent: SentRequest,
  outcome: SendOutcome,
  bodyLimit: number,
): HistoryRecord {
  const { args, secrets } = sent;
  const record: HistoryRecord = {
    id: sent.id,
    project_id: sent.projectId,
    request_id: sent.requestId,
    sent_at: sent.sentAt,
    method: args.method,
    url: maskText(args.url, secrets),
    request_headers: maskHeaders([...Object.entries(args.headers), ...args.header_list], secrets),
    ...sentBody(args, secrets),
    source: maskSource(sent.source, secrets),
    status: null,
    status_text: null,
    error: null,
    time_ms: null,
    header_bytes: null,
    body_bytes: null,
    response_headers: [],
    response_body: null,
    body_truncated: false,
  };
  if ("error" in outcome) return { ...record, error: maskText(outcome.error, secrets) };
  const { response } = outcome;
  const body = truncateUtf8(maskText(outcome.body, secrets), bodyLimit);
  return {
    ...record,
    status: response.status,
    status_text: response.status_text,
    time_ms: response.time_ms,
    header_bytes: response.sizes?.headers ?? null,
    body_bytes: response.sizes?.decoded ?? new TextEncoder().encode(outcome.body).length,
    response_headers: maskHeaders(responseHeaders(response), secrets),
    response_body: body.text,
    // A body fetched only in part counts as cut too.
    body_truncated: body.truncated || (response.sizes?.decoded ?? 0) > bodyLimit,
  };
}

/** The stored response in the shape the response panel shows; its body lives only here. */
export function storedResponse(record: HistoryRecord): HttpResponse | undefined {
  if (record.status === null) return undefined;
  const headers: Record<string, string> = {};
  for (const [name, value] of record.response_headers) headers[name.toLowerCase()] = value;
  return {
    status: record.status,
    status_text: record.status_text ?? "",
    headers,
    body: record.response_body ?? "",
    time_ms: record.time_ms ?? 0,
    header_list: record.response_headers,
    body_id: null,
  };
}

/**
 * The editor fields a record puts back. Masked credentials take the target request's current
 * value where it has one of the same kind (its auth of the same type, its header of the same
 * name), else they are left empty: history never held them.
 */
export function restoredFields(
  source: HistorySource,
  target: Pick<RequestRecord, "headers" | "auth_type" | "auth_data"> | undefined,
  newId: () => string = () => crypto.randomUUID(),
): Omit<RequestChanges, "id" | "project_id"> {
  const current = parseAuth(target?.auth_type, target?.auth_data);
  const saved = parseAuth(source.auth_type, source.auth_data);
  const same = current.type === saved.type;
  const unmask = (value: string, kept: string) => (value === MASK ? (same ? kept : "") : value);
  const auth: AuthConfig = {
    ...saved,
    token: unmask(saved.token, current.token),
    password: unmask(saved.password, current.password),
    value: unmask(saved.value, current.value),
  };
  const currentHeaders = parseHeaderRows(target?.headers);
  const headerValue = (key: string, value: string) => {
    if (value !== MASK) return value;
    const lower = key.toLowerCase();
    return currentHeaders.find((h) => h.key.toLowerCase() === lower)?.value ?? "";
  };
  const params: ParamEntry[] = source.params.map((p) => ({
    id: newId(),
    key: p.key,
    value: p.value,
    description: p.description ?? "",
    is_active: p.is_active,
  }));
  return {
    method: source.method,
    url: source.url,
    params,
    headers: JSON.stringify(
      source.headers.map((h) => ({
        id: newId(),
        key: h.key,
        value: headerValue(h.key, h.value),
        is_active: h.is_active,
      })),
    ),
    auth_type: auth.type,
    auth_data: authData(auth),
    body_type: source.body_type,
    body: source.body,
    body_drafts: {},
    is_dirty: true,
  };
}
