// An imported project's rows as the parts of one SQL batch: a statement per table and its rows
// as lists of values, cut into parts of about a megabyte so that handing each to the host is
// quick. The host writes every part in one transaction (or none), in the order they come.
import type { ImportRows, Row, RowTable } from "./importRows";

type Value = string | number | null;
type Table = { table: string; columns: string[] };

const insert = ({ table, columns }: Table) =>
  `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`;

// List order is the order of writing: every row's parent is in a table before it.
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
} satisfies Record<RowTable, Table>;

/** The tables batchParts writes, in order; auth rows pass the keyring first (authParts). */
const BATCH_TABLES = [
  "folders",
  "requests",
  "bodies",
  "params",
  "headers",
  "options",
  "environments",
] as const satisfies readonly RowTable[];

const PROJECT: Table = {
  table: "projects",
  columns: ["uid", "name", "description", "iconColor", "lastOpenAt"],
};

/** About this many characters of JSON per part: each takes the page a few milliseconds to hand over. */
export const PART_CHARS = 1 << 19;

/** Parts the import worker sends to the host itself are larger: no page waits on them. */
export const SENT_PART_CHARS = 1 << 23;

/** A part of a batch as UTF-8, in a buffer of its own (moved between threads, not copied). */
export type Part = Uint8Array<ArrayBuffer>;

interface Pending {
  head: string;
  columns: string[];
  /** The JSON of each row not yet in a part. */
  rows: string[];
  chars: number;
}

/**
 * Cuts rows into parts as they come, each part as soon as it is full, so that a large import
 * never holds its rows, or their text, all at once. A part of a table is given out only after
 * every row made so far of the tables before it: a row's parent is always written first.
 */
export class BatchWriter {
  private readonly encoder = new TextEncoder();
  private readonly pending: Pending[];

  /** `tables` in the order of writing; `emit` takes each part as it is made. */
  constructor(
    tables: readonly Table[],
    private readonly projectId: string,
    private readonly partChars: number,
    private readonly emit: (part: Part) => void,
  ) {
    this.pending = tables.map((table) => ({
      head: `{"query":${JSON.stringify(insert(table))},"rows":[`,
      columns: table.columns,
      rows: [],
      chars: 0,
    }));
  }

  /** Adds a row of the table at `index` (in the constructor's order). */
  add(index: number, row: Record<string, Value>): void {
    const pending = this.pending[index];
    // A row's values in the table's column order, the project's id in its `project_id` column.
    const text = JSON.stringify(
      pending.columns.map((column) =>
        column === "project_id" ? this.projectId : (row[column] ?? null),
      ),
    );
    pending.rows.push(text);
    pending.chars += text.length + 1;
    if (pending.chars >= this.partChars) this.flush(index);
  }

  /** Gives out every row still held, table by table. */
  finish(): void {
    this.flush(this.pending.length - 1);
  }

  // The table's rows and, before them, those of every table before it.
  private flush(last: number): void {
    for (let index = 0; index <= last; index++) {
      const pending = this.pending[index];
      if (pending.rows.length === 0) continue;
      const text = `${pending.head}${pending.rows.join(",")}]}`;
      pending.rows = [];
      pending.chars = 0;
      this.emit(this.encoder.encode(text));
    }
  }
}

/**
 * The writer of a project's batch: the project's row first, then every row but the auth rows
 * (`add`), handed to `emit` part by part.
 */
export function projectBatch(
  project: ImportRows["project"],
  partChars: number,
  emit: (part: Part) => void,
): { add: (table: RowTable, row: Row) => void; finish: () => void } {
  const writer = new BatchWriter(
    [PROJECT, ...BATCH_TABLES.map((key) => TABLES[key])],
    project.uid,
    partChars,
    emit,
  );
  writer.add(0, project);
  const indexOf = new Map<RowTable, number>(BATCH_TABLES.map((key, i) => [key, i + 1]));
  return {
    add: (table, row) => {
      const index = indexOf.get(table);
      if (index === undefined) throw new Error(`no batch table for ${table}`);
      writer.add(index, row);
    },
    finish: () => writer.finish(),
  };
}

/** Every row but the auth rows (they pass the keyring first), as batch parts. */
export function batchParts(rows: ImportRows, partChars = PART_CHARS): Part[] {
  const out: Part[] = [];
  const batch = projectBatch(rows.project, partChars, (part) => out.push(part));
  for (const key of BATCH_TABLES) for (const row of rows[key]) batch.add(key, row);
  batch.finish();
  return out;
}

/** The auth rows as batch parts, to follow the others. */
export function authParts(rows: ImportRows["auth"], partChars = PART_CHARS): Part[] {
  const out: Part[] = [];
  const writer = new BatchWriter([TABLES.auth], "", partChars, (part) => out.push(part));
  for (const row of rows) writer.add(0, row);
  writer.finish();
  return out;
}
