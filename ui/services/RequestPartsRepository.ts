// SQL for the parts of a request beyond the first schema's: header rows, authorization and
// per-request options. Kept apart from RequestRepository so its statements stay as they are.
import * as v from "valibot";
import { database, type DatabaseService } from "./DatabaseService";
import type { SqlValue } from "./SqlClient";

/** Header rows, auth and options of every request of a project, one row per request. */
export const SELECT_REQUEST_PARTS = `SELECT r.id,
  (SELECT coalesce('[' || group_concat(json_object('id', h.id, 'key', h.key, 'value', h.value, 'is_active', h.is_active)) || ']', '[]')
   FROM (SELECT * FROM request_headers WHERE request_id = r.id ORDER BY rowid) h) AS headers,
  a.auth_type, a.auth_data,
  (SELECT json_object('timeout_ms', o.timeout_ms, 'follow_redirects', o.follow_redirects,
          'max_redirects', o.max_redirects, 'verify_tls', o.verify_tls)
   FROM request_options o WHERE o.request_id = r.id) AS options
FROM requests r
LEFT JOIN request_auth a ON a.request_id = r.id
WHERE r.project_id = $1`;

export const DELETE_HEADERS = "DELETE FROM request_headers WHERE request_id = $1";
export const INSERT_HEADER =
  "INSERT INTO request_headers (id, request_id, key, value, is_active)\nVALUES ($1, $2, $3, $4, $5)";
export const DELETE_AUTH = "DELETE FROM request_auth WHERE request_id = $1";
export const INSERT_AUTH =
  "INSERT INTO request_auth (id, request_id, auth_type, auth_data)\nVALUES ($1, $2, $3, $4)";
export const UPSERT_OPTIONS = `INSERT INTO request_options (request_id, timeout_ms, follow_redirects, max_redirects, verify_tls)
VALUES ($1, $2, $3, $4, $5)
ON CONFLICT(request_id) DO UPDATE SET timeout_ms = excluded.timeout_ms,
  follow_redirects = excluded.follow_redirects, max_redirects = excluded.max_redirects,
  verify_tls = excluded.verify_tls`;

const partsRow = v.looseObject({
  id: v.string(),
  headers: v.nullable(v.string()),
  auth_type: v.nullable(v.string()),
  auth_data: v.nullable(v.string()),
  options: v.nullable(v.string()),
});
export type RequestPartsRow = v.InferOutput<typeof partsRow>;

export interface HeaderRowValues {
  id: string;
  key: string;
  value: string;
  is_active: number;
}

export interface OptionValues {
  timeout_ms: number | null;
  follow_redirects: boolean | null;
  max_redirects: number | null;
  verify_tls: boolean | null;
}

const flag = (v: boolean | null): SqlValue => (v === null ? null : v ? 1 : 0);

export class RequestPartsRepository {
  constructor(private readonly db: DatabaseService) {}

  async getParts(projectId: string): Promise<RequestPartsRow[]> {
    return this.db.selectRows(partsRow, SELECT_REQUEST_PARTS, [projectId]);
  }

  /** Replaces the header rows with the non-blank ones, in table order. */
  async saveHeaders(requestId: string, rows: readonly HeaderRowValues[]): Promise<void> {
    const db = this.db;
    await db.execute(DELETE_HEADERS, [requestId]);
    for (const row of rows) {
      if (row.key === "" && row.value === "") continue;
      await db.execute(INSERT_HEADER, [row.id, requestId, row.key, row.value, row.is_active]);
    }
  }

  /** One auth row per request; type "none" keeps no row. */
  async saveAuth(requestId: string, authType: string, authData: string): Promise<void> {
    const db = this.db;
    await db.execute(DELETE_AUTH, [requestId]);
    if (authType !== "none") {
      await db.execute(INSERT_AUTH, [crypto.randomUUID(), requestId, authType, authData]);
    }
  }

  async saveOptions(requestId: string, options: OptionValues): Promise<void> {
    await this.db.execute(UPSERT_OPTIONS, [
      requestId,
      options.timeout_ms,
      flag(options.follow_redirects),
      options.max_redirects,
      flag(options.verify_tls),
    ]);
  }
}

export const requestPartsRepository = new RequestPartsRepository(database);
