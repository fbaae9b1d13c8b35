// Shapes of saved requests, their query parameters and the host's HTTP answer.

/** Milliseconds per phase of the exchange, as the HTTP client measured them. */
export interface ResponseTimings {
  redirect: number;
  dns: number;
  connect: number;
  tls: number;
  send: number;
  wait: number;
  download: number;
  total: number;
}

export interface ResponseSizes {
  /** Bytes of the response head(s) as received. */
  headers: number;
  /** Body bytes as received, before any decoding. */
  body: number;
  /** Body bytes after content decoding (the same as `body` when nothing was undone). */
  decoded: number;
}

export interface RedirectHop {
  status: number;
  url: string;
}

export interface HttpResponse {
  status: number;
  status_text: string;
  headers: Record<string, string>;
  /** The text; with a body id, only up to a size, larger ones are fetched by id. */
  body: string;
  time_ms: number;
  // Members a host of this version appends; absent from older records.
  header_list?: [string, string][];
  timings?: ResponseTimings;
  sizes?: ResponseSizes;
  http_version?: string;
  remote_address?: string;
  redirects?: RedirectHop[];
  content_encoding?: string | null;
  body_decoded?: boolean;
  body_id?: string | null;
  /** A kept body whose text's head holds NUL or replaced bytes: shown from its bytes. */
  body_binary?: boolean | null;
}

export interface ParamEntry {
  id: string;
  key: string;
  value: string;
  description?: string | null;
  is_active: number;
  request_id?: string;
}

/** Why the last send of a request failed: the host's text and when (ms since the epoch). */
export interface SendFailure {
  message: string;
  at: number;
}

export interface RequestRecord {
  id: string;
  collection_id: string | null;
  project_id: string;
  name: string;
  method: string;
  url: string;
  created_at?: string;
  body_type?: string | null;
  body?: string | null;
  params?: ParamEntry[];
  /** JSON text of the header rows (request_headers), trailing blank row included while editing. */
  headers?: string;
  /** The request_auth row; auth_data is a JSON object (see requestParts/auth.ts). */
  auth_type?: string | null;
  auth_data?: string | null;
  /** JSON text of the per-request options (request_options); null members use the defaults. */
  options?: string;
  /** UI only: what each other body type held, so switching type back loses nothing. */
  body_drafts?: Record<string, string>;
  is_dirty?: boolean;
  response?: HttpResponse;
  /** Set when the last send failed; `response` then holds the previous one, if any. */
  failure?: SendFailure;
  /** UI only: the response arrived with TLS certificate verification turned off. */
  response_unverified?: boolean;
}

/** Changes merged into a stored record; `id` and `project_id` pick the record. */
export type RequestChanges = Partial<Omit<RequestRecord, "id" | "project_id">> & {
  id: string;
  project_id: string;
};

/** Fields a save may write; a present field is written even when empty or null. */
export interface RequestUpdate {
  id: string;
  name?: string;
  method?: string;
  url?: string;
  body?: string | null;
  body_type?: string | null;
  params?: ParamEntry[];
  headers?: string;
  auth_type?: string | null;
  auth_data?: string | null;
  options?: string;
}
