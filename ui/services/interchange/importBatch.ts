// An imported project's rows as the parts of one SQL batch: a statement per table and its rows
// as lists of values, cut into parts of about a megabyte so that handing each to the host is
// quick. The host writes every part in one transaction (or none), parents before children.
import type { ImportRows } from "./importRows";

type Value = string | number | null;
type Table = { table: string; columns: string[] };

const insert = ({ table, columns }: Table) =>
  `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`;

// List order is the order of writing: every row's parent is written before it.
const TABLES = {
  folders: { table: "collections", columns: ["id", "project_id", "parent_id", "name"] },
  requests: {
    table: "requests",
    columns: ["id", "collection_id", "project_id", "name", "method", "url"],
  },
  bodies: { table: "request_body", columns: ["id", "request_id", "body_type", "raw_data"] },
  params: {
    table: "request_params",
    columns: ["id", "request_id", "key", "value", "description", "is_active"],
  },
  headers: { table: "request_headers", columns: ["id", "request_id", "key", "value", "is_active"] },
  options: {
    table: "request_options",
    columns: ["request_id", "timeout_ms", "follow_redirects", "max_redirects", "verify_tls"],
  },
  environments: { table: "environments", columns: ["id", "project_id", "name", "variables"] },
  auth: { table: "request_auth", columns: ["id", "request_id", "auth_type", "auth_data"] },
} satisfies Partial<Record<keyof ImportRows, Table>>;

const PROJECT: Table = {
  table: "projects",
  columns: ["uid", "name", "description", "iconColor", "lastOpenAt"],
};

/** About this many characters of JSON per part: each takes the page a few milliseconds to hand over. */
export const PART_CHARS = 1 << 19;

/** Parts the import worker sends to the host itself are larger: no page waits on them. */
export const SENT_PART_CHARS = 1 << 23;

/** A row's values in the table's column order, the project's id in its `project_id` column. */
const valuesOf = (table: Table, projectId: string, row: Record<string, Value>): Value[] =>
  table.columns.map((column) => (column === "project_id" ? projectId : (row[column] ?? null)));

// Each row's values are made and written one row at a time, so a large import never holds a
// second copy of every row as a list of values.
function parts(
  table: Table,
  projectId: string,
  rows: readonly Record<string, Value>[],
  out: string[],
  partChars: number,
): void {
  const head = `{"query":${JSON.stringify(insert(table))},"rows":[`;
  let chunk: string[] = [];
  let size = 0;
  const flush = () => {
    if (chunk.length > 0) out.push(`${head}${chunk.join(",")}]}`);
    chunk = [];
    size = 0;
  };
  for (const row of rows) {
    const text = JSON.stringify(valuesOf(table, projectId, row));
    chunk.push(text);
    size += text.length + 1;
    if (size >= partChars) flush();
  }
  flush();
}

/** Every row but the auth rows (they pass the keyring first), as batch parts. */
export function batchParts(rows: ImportRows, partChars = PART_CHARS): string[] {
  const out: string[] = [];
  const { project } = rows;
  parts(PROJECT, project.uid, [project], out, partChars);
  for (const key of [
    "folders",
    "requests",
    "bodies",
    "params",
    "headers",
    "options",
    "environments",
  ] as const) {
    parts(TABLES[key], project.uid, rows[key], out, partChars);
  }
  return out;
}

/**
 * Parts as UTF-8 bytes, each in a buffer of its own: the worker hands the buffers to the page
 * without a copy, and the page makes the text of one part only when it sends it, so the
 * window never takes in the whole batch at once.
 */
export function packedParts(parts: readonly string[]): Uint8Array<ArrayBuffer>[] {
  const encoder = new TextEncoder();
  return parts.map((part) => encoder.encode(part));
}

/** The auth rows as batch parts, to follow the others. */
export function authParts(rows: ImportRows["auth"], partChars = PART_CHARS): string[] {
  const out: string[] = [];
  parts(TABLES.auth, "", rows, out, partChars);
  return out;
}
