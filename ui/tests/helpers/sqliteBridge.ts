// A host bridge whose SQL commands run on a real SQLite (sql.js: SQLite compiled to WebAssembly)
// holding the app's own schema, built from the migration files in their order. Parameters bind
// as the host binds them: $N takes values[N-1], booleans, lists and objects go in as JSON text.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import initSqlJs, { type BindParams, type Database, type SqlJsStatic } from "sql.js";
import { installFakeBridge, type FakeBridge } from "./fakeBridge";

const MIGRATIONS = path.resolve(import.meta.dirname, "../../../src/storage/migrations");

let sqlJs: Promise<SqlJsStatic> | null = null;

/** The migration files' texts in version order. */
export function migrationTexts(): string[] {
  return readdirSync(MIGRATIONS)
    .filter((name) => /^\d+_.*\.sql$/.test(name))
    .sort()
    .map((name) => readFileSync(path.join(MIGRATIONS, name), "utf8"));
}

/** A fresh in-memory database with every migration applied and foreign keys on, as the host has. */
export async function migratedDatabase(): Promise<Database> {
  sqlJs ??= initSqlJs();
  const db = new (await sqlJs).Database();
  db.exec("PRAGMA foreign_keys = ON");
  for (const text of migrationTexts()) db.exec(text);
  return db;
}

function hostBinding(query: string, values: unknown[]): BindParams {
  const named: Record<string, string | number | null> = {};
  values.forEach((value, i) => {
    named[`$${i + 1}`] =
      value === null || typeof value === "string" || typeof value === "number"
        ? value
        : JSON.stringify(value);
  });
  return /\$\d/.test(query) ? named : Object.values(named);
}

// Every statement of the text in turn, as the host runs them; the rows of the last that has any.
function run(db: Database, query: string, values: unknown[]): Record<string, unknown>[] {
  let rows: Record<string, unknown>[] = [];
  const binding = hostBinding(query, values);
  try {
    for (const statement of db.iterateStatements(query)) {
      try {
        statement.bind(binding);
        const own: Record<string, unknown>[] = [];
        while (statement.step()) {
          const row = statement.getAsObject();
          // Blobs come back as lists of byte values, as the host answers them.
          for (const [column, value] of Object.entries(row)) {
            if (value instanceof Uint8Array) row[column] = Array.from(value) as never;
          }
          own.push(row);
        }
        if (own.length > 0) rows = own;
      } finally {
        statement.free();
      }
    }
  } catch (error) {
    // As the host does: a text that fails inside a transaction it opened leaves none open.
    try {
      db.exec("ROLLBACK");
    } catch {
      // No transaction was open.
    }
    throw error;
  }
  return rows;
}

/** Rejects the way the host does: with the plain error text. */
function hostText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Installs a bridge whose SQL runs on `db`; other commands keep the fake's answers. */
export function installSqliteBridge(db: Database): FakeBridge {
  const bridge = installFakeBridge();
  const args = (a: Record<string, unknown>) => ({
    query: String(a.query),
    values: Array.isArray(a.values) ? (a.values as unknown[]) : [],
  });
  bridge.on("plugin:sql|select", (a) => {
    const { query, values } = args(a);
    try {
      return run(db, query, values);
    } catch (error) {
      throw hostText(error);
    }
  });
  bridge.on("plugin:sql|execute", (a) => {
    const { query, values } = args(a);
    try {
      run(db, query, values);
      const changed = db.getRowsModified();
      const [[lastId]] = db.exec("SELECT last_insert_rowid()")[0].values;
      return [changed, Number(lastId)];
    } catch (error) {
      throw hostText(error);
    }
  });
  // Parts staged per batch and written in one transaction, as the host does.
  let staged: { batch: string; parts: string[] } | null = null;
  bridge.on("plugin:sql|open_batch", () => {
    staged = { batch: crypto.randomUUID(), parts: [] };
    return staged.batch;
  });
  bridge.on("plugin:sql|execute_batch", (a) => {
    const batch = String(a.batch);
    if (typeof a.part === "string") {
      if (staged?.batch !== batch) staged = { batch, parts: [] };
      staged.parts.push(a.part);
      if (a.commit !== true) return staged.parts.length;
    }
    if (a.commit !== true) {
      staged = null;
      return 0;
    }
    if (staged?.batch !== batch) throw `no batch ${batch} is staged`;
    const { parts } = staged;
    staged = null;
    let changed = 0;
    db.exec("BEGIN IMMEDIATE");
    try {
      for (const text of parts) {
        const part = JSON.parse(text) as { query: string; rows: unknown[][] };
        const statement = db.prepare(part.query);
        try {
          for (const row of part.rows) {
            statement.run(hostBinding(part.query, row));
            changed += db.getRowsModified();
          }
        } finally {
          statement.free();
        }
      }
      db.exec("COMMIT");
    } catch (error) {
      db.exec("ROLLBACK");
      throw hostText(error);
    }
    return changed;
  });
  return bridge;
}
