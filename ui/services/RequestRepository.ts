import { database, type DatabaseService } from "./DatabaseService";
import type { SqlValue } from "./SqlClient";
import type { RequestRecord, RequestUpdate } from "../types/request";
import { idRow, requestRow } from "./storedRows";
import { textOf } from "./textOf";

export const SELECT_REQUESTS = `SELECT r.*, rb.body_type, rb.raw_data as body,
  (SELECT json_group_array(json_object('id', rp.id, 'key', rp.key, 'value', rp.value, 'description', rp.description, 'is_active', rp.is_active))
   FROM request_params rp WHERE rp.request_id = r.id) as params
FROM requests r
LEFT JOIN request_body rb ON r.id = rb.request_id
WHERE r.project_id = $1`;

export const INSERT_REQUEST =
  "INSERT INTO requests (id, collection_id, project_id, name, method, url)\nVALUES ($1, $2, $3, $4, $5, $6)";
export const INSERT_BODY =
  "INSERT INTO request_body (id, request_id, body_type, raw_data)\nVALUES ($1, $2, $3, $4)";
export const INSERT_PARAM =
  "INSERT INTO request_params (id, request_id, key, value, description, is_active)\nVALUES ($1, $2, $3, $4, $5, $6)";

function has<K extends keyof RequestUpdate>(changes: RequestUpdate, key: K): boolean {
  return Object.prototype.hasOwnProperty.call(changes, key) && changes[key] !== undefined;
}

/** "col = $1, col2 = $2" over the present fields, with their values in the same order. */
function assignments(pairs: Array<[column: string, present: boolean, value: SqlValue]>): {
  sql: string;
  values: SqlValue[];
} {
  const parts: string[] = [];
  const values: SqlValue[] = [];
  for (const [column, present, value] of pairs) {
    if (!present) continue;
    values.push(value);
    parts.push(`${column} = $${values.length}`);
  }
  return { sql: parts.join(", "), values };
}

export class RequestRepository {
  constructor(private readonly db: DatabaseService) {}

  async getRequests(projectId: string): Promise<RequestRecord[]> {
    return this.db.selectRows(requestRow, SELECT_REQUESTS, [projectId]);
  }

  async createRequest(request: RequestRecord): Promise<void> {
    await this.db.execute(INSERT_REQUEST, [
      request.id,
      request.collection_id ?? null,
      request.project_id,
      request.name,
      request.method,
      request.url,
    ]);
    await this.db.execute(INSERT_BODY, [
      crypto.randomUUID(),
      request.id,
      request.body_type || "none",
      request.body || null,
    ]);
  }

  /** Writes the present fields: request columns, then the body row, then the parameter rows. */
  async updateRequest(changes: RequestUpdate): Promise<void> {
    const { id } = changes;

    const columns = assignments([
      ["name", has(changes, "name"), textOf(changes.name)],
      ["method", has(changes, "method"), textOf(changes.method)],
      ["url", has(changes, "url"), textOf(changes.url)],
    ]);
    if (columns.values.length > 0) {
      await this.db.execute(
        `UPDATE requests SET ${columns.sql} WHERE id = $${columns.values.length + 1}`,
        [...columns.values, id],
      );
    }

    if (has(changes, "body") || has(changes, "body_type")) {
      const rows = await this.db.selectRows(
        idRow,
        "SELECT id FROM request_body WHERE request_id = $1",
        [id],
      );
      if (rows.length > 0) {
        const body = assignments([
          ["raw_data", has(changes, "body"), changes.body ?? null],
          ["body_type", has(changes, "body_type"), changes.body_type ?? null],
        ]);
        await this.db.execute(
          `UPDATE request_body SET ${body.sql} WHERE request_id = $${body.values.length + 1}`,
          [...body.values, id],
        );
      } else {
        await this.db.execute(INSERT_BODY, [
          crypto.randomUUID(),
          id,
          changes.body_type || "none",
          changes.body || null,
        ]);
      }
    }

    if (has(changes, "params")) {
      await this.db.execute("DELETE FROM request_params WHERE request_id = $1", [id]);
      for (const entry of changes.params ?? []) {
        if (entry.key === "" && entry.value === "") continue;
        await this.db.execute(INSERT_PARAM, [
          entry.id !== "" ? entry.id : crypto.randomUUID(),
          id,
          entry.key,
          entry.value,
          entry.description ?? "",
          entry.is_active,
        ]);
      }
    }
  }
}

export const requestRepository = new RequestRepository(database);
