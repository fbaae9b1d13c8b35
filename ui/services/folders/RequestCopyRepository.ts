// SQL for renaming, deleting and duplicating saved requests with every row that belongs to them.
import { database, type DatabaseService } from "../DatabaseService";
import type { SqlRow, SqlValue } from "../SqlClient";
import { nameRow } from "../storedRows";
import { coreT } from "../../i18n/core";

// Every table whose rows belong to a request, found from the schema so that tables added later
// (headers, auth, options...) are copied too. Drafts are unsaved edits and stay with the original.
export const CHILD_TABLES = `SELECT m.name AS name FROM sqlite_master m, pragma_foreign_key_list(m.name) f
WHERE m.type = 'table' AND f."table" = 'requests' AND f."from" = 'request_id' AND m.name <> 'request_drafts'
ORDER BY m.name`;

const quote = (name: string) => `"${name.replaceAll('"', '""')}"`;

function insertRow(table: string, row: SqlRow): { sql: string; values: SqlValue[] } {
  const columns = Object.keys(row);
  return {
    sql: `INSERT INTO ${quote(table)} (${columns.map(quote).join(", ")}) VALUES (${columns
      .map((_, i) => `$${i + 1}`)
      .join(", ")})`,
    values: columns.map((c) => row[c] as SqlValue),
  };
}

export class RequestCopyRepository {
  constructor(private readonly db: DatabaseService) {}

  async rename(id: string, name: string): Promise<void> {
    await this.db.execute("UPDATE requests SET name = $1 WHERE id = $2", [name, id]);
  }

  /** The schema deletes the request's parameter, header, body and auth rows with it. */
  async delete(id: string): Promise<void> {
    await this.db.execute("DELETE FROM requests WHERE id = $1", [id]);
  }

  /** Copies the saved request under `newId` and `name`, each of its rows with a fresh id. */
  async duplicate(id: string, newId: string, name: string): Promise<void> {
    const db = this.db;
    const [original] = await db.select("SELECT * FROM requests WHERE id = $1", [id]);
    if (!original) throw coreT("errors.requestNotFound");
    const { created_at: _created, ...columns } = original;
    const top = insertRow("requests", { ...columns, id: newId, name });
    await db.execute(top.sql, top.values);
    try {
      const tables = await db.selectRows(nameRow, CHILD_TABLES);
      for (const { name: table } of tables) {
        const rows = await db.select(
          `SELECT * FROM ${quote(table)} WHERE request_id = $1 ORDER BY rowid`,
          [id],
        );
        for (const row of rows) {
          const copy: SqlRow = { ...row, request_id: newId };
          if ("id" in copy) copy.id = crypto.randomUUID();
          const insert = insertRow(table, copy);
          await db.execute(insert.sql, insert.values);
        }
      }
    } catch (error) {
      // No half copy is left behind: its rows go with it through the schema's cascade.
      await db.execute("DELETE FROM requests WHERE id = $1", [newId]).catch(() => undefined);
      throw error;
    }
  }
}

export const requestCopyRepository = new RequestCopyRepository(database);
