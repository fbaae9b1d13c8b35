// Shapes of saved requests, their query parameters and the host's HTTP answer.

export interface HttpResponse {
  status: number;
  status_text: string;
  headers: Record<string, string>;
  body: string;
  time_ms: number;
}

export interface ParamEntry {
  id: string;
  key: string;
  value: string;
  description?: string | null;
  is_active: number;
  request_id?: string;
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
  params?: string;
  is_dirty?: boolean;
  response?: HttpResponse;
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
  params?: unknown;
}

export function isHttpResponse(value: unknown): value is HttpResponse {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Record<string, unknown>;
  return (
    typeof r.status === "number" &&
    typeof r.status_text === "string" &&
    typeof r.body === "string" &&
    typeof r.time_ms === "number" &&
    typeof r.headers === "object" &&
    r.headers !== null
  );
}
