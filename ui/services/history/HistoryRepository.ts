// SQL for `history`: one row per send, read as a short list and one whole record at a time.
import * as v from "valibot";
import type {
  HistoryBodyKind,
  HistoryEntry,
  HistoryRecord,
  HistorySource,
} from "../../types/history";
import { database, type DatabaseService } from "../DatabaseService";
import { MASK } from "./masking";

const LIST_COLUMNS = "id, project_id, request_id, sent_at, method, url, status, error, time_ms";

// Newest first; the list reads the short columns only, never the bodies.
export const SELECT_HISTORY = `SELECT ${LIST_COLUMNS} FROM history WHERE project_id = $1 ORDER BY sent_at DESC, rowid DESC`;
export const SELECT_HISTORY_RECORD = "SELECT * FROM history WHERE id = $1";
export const INSERT_HISTORY = `INSERT INTO history (id, project_id, request_id, sent_at, method, url,
  request_headers, body_kind, request_body, source, status, status_text, error, time_ms,
  header_bytes, body_bytes, response_headers, response_body, body_truncated)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19)`;
export const DELETE_REQUEST_HISTORY =
  "DELETE FROM history WHERE project_id = $1 AND request_id = $2";
export const DELETE_PROJECT_HISTORY = "DELETE FROM history WHERE project_id = $1";
export const DELETE_HISTORY_BEFORE = "DELETE FROM history WHERE sent_at < $1";

const nullableNumber = v.nullable(v.number());
const entryRow = v.looseObject({
  id: v.string(),
  project_id: v.string(),
  request_id: v.nullable(v.string()),
  sent_at: v.number(),
  method: v.string(),
  url: v.string(),
  status: nullableNumber,
  error: v.nullable(v.string()),
  time_ms: nullableNumber,
}) satisfies v.GenericSchema<unknown, HistoryEntry>;

const recordRow = v.looseObject({
  ...entryRow.entries,
  request_headers: v.string(),
  body_kind: v.string(),
  request_body: v.nullable(v.string()),
  source: v.string(),
  status_text: v.nullable(v.string()),
  header_bytes: nullableNumber,
  body_bytes: nullableNumber,
  response_headers: v.string(),
  response_body: v.nullable(v.string()),
  body_truncated: v.number(),
});

const pairList = v.array(v.tuple([v.string(), v.string()]));
const sourceShape = v.object({
  method: v.string(),
  url: v.string(),
  params: v.array(
    v.object({
      key: v.string(),
      value: v.string(),
      description: v.optional(v.nullable(v.string())),
      is_active: v.number(),
    }),
  ),
  headers: v.array(v.object({ key: v.string(), value: v.string(), is_active: v.number() })),
  auth_type: v.string(),
  auth_data: v.string(),
  body_type: v.string(),
  body: v.string(),
}) satisfies v.GenericSchema<unknown, HistorySource>;

/** A JSON column read against its shape; unreadable text gives the fallback. */
function jsonColumn<S extends v.GenericSchema>(
  schema: S,
  text: string,
  fallback: v.InferOutput<S>,
): v.InferOutput<S> {
  try {
    const parsed = v.safeParse(schema, JSON.parse(text));
    return parsed.success ? parsed.output : fallback;
  } catch {
    return fallback;
  }
}

const BODY_KINDS: readonly string[] = ["none", "text", "file", "multipart"];

export class HistoryRepository {
  constructor(private readonly db: DatabaseService) {}

  async getEntries(projectId: string): Promise<HistoryEntry[]> {
    return this.db.selectRows(entryRow, SELECT_HISTORY, [projectId]);
  }

  async getRecord(id: string): Promise<HistoryRecord | null> {
    const [row] = await this.db.selectRows(recordRow, SELECT_HISTORY_RECORD, [id]);
    if (!row) return null;
    return {
      id: row.id,
      project_id: row.project_id,
      request_id: row.request_id,
      sent_at: row.sent_at,
      method: row.method,
      url: row.url,
      status: row.status,
      error: row.error,
      time_ms: row.time_ms,
      request_headers: jsonColumn(pairList, row.request_headers, []),
      body_kind: (BODY_KINDS.includes(row.body_kind) ? row.body_kind : "none") as HistoryBodyKind,
      request_body: row.request_body,
      source: jsonColumn(v.nullable(sourceShape), row.source, null),
      status_text: row.status_text,
      header_bytes: row.header_bytes,
      body_bytes: row.body_bytes,
      response_headers: jsonColumn(pairList, row.response_headers, []),
      response_body: row.response_body,
      body_truncated: row.body_truncated === 1,
    };
  }

  async insert(r: HistoryRecord): Promise<void> {
    await this.db.execute(INSERT_HISTORY, [
      r.id,
      r.project_id,
      r.request_id,
      r.sent_at,
      r.method,
      r.url,
      JSON.stringify(r.request_headers),
      r.body_kind,
      r.request_body,
      JSON.stringify(r.source),
      r.status,
      r.status_text,
      r.error,
      r.time_ms,
      r.header_bytes,
      r.body_bytes,
      JSON.stringify(r.response_headers),
      r.response_body,
      r.body_truncated ? 1 : 0,
    ]);
  }

  /**
   * Fills a stored record's response body from a body the host keeps: its text's first
   * `limit` bytes with `secrets` masked, never half a character; a cut marks the record truncated.
   */
  async storeKeptBody(
    id: string,
    bodyId: string,
    limit: number,
    secrets: readonly string[],
  ): Promise<void> {
    await this.db.storeHistoryBody(id, bodyId, limit, secrets, MASK);
  }

  async clearRequest(projectId: string, requestId: string): Promise<void> {
    await this.db.execute(DELETE_REQUEST_HISTORY, [projectId, requestId]);
  }

  async clearProject(projectId: string): Promise<void> {
    await this.db.execute(DELETE_PROJECT_HISTORY, [projectId]);
  }

  async clearBefore(time: number): Promise<void> {
    await this.db.execute(DELETE_HISTORY_BEFORE, [time]);
  }
}

export const historyRepository = new HistoryRepository(database);
