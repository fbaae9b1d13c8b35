// Sends kept in `history`: a short row for the list and the whole record for one entry.

/** The editor's fields when the request was sent, secrets masked, for restoring. */
export interface HistorySource {
  method: string;
  url: string; // base URL, the query lives in params
  params: Array<{ key: string; value: string; description?: string | null; is_active: number }>;
  headers: Array<{ key: string; value: string; is_active: number }>;
  auth_type: string;
  auth_data: string;
  body_type: string;
  body: string;
}

/** A row of the History list: what is shown, filtered and grouped. */
export interface HistoryEntry {
  id: string;
  project_id: string;
  request_id: string | null;
  sent_at: number;
  method: string;
  url: string;
  status: number | null;
  error: string | null;
  time_ms: number | null;
}

export type HistoryBodyKind = "none" | "text" | "file" | "multipart";

/** One send as stored: the request as it went out and the response, or why none came. */
export interface HistoryRecord extends HistoryEntry {
  request_headers: Array<[string, string]>;
  body_kind: HistoryBodyKind;
  request_body: string | null;
  source: HistorySource | null;
  status_text: string | null;
  header_bytes: number | null;
  body_bytes: number | null;
  response_headers: Array<[string, string]>;
  response_body: string | null;
  body_truncated: boolean;
}

export type StatusFilter = "all" | "2xx" | "3xx" | "4xx" | "5xx" | "failed";

/** What the History list shows: URL text, one method ("" for all) and a status class. */
export interface HistoryFilter {
  url: string;
  method: string;
  status: StatusFilter;
}
