import { callHost, type SqlRow, type SqlValue } from "./hostCommands";

export type { SqlRow, SqlValue };

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** One opened database of the host's SQL service. */
export class SqlClient {
  readonly path: string;

  private constructor(path: string) {
    this.path = path;
  }

  static async load(identifier: string): Promise<SqlClient> {
    const path = await callHost("plugin:sql|load", { db: identifier });
    return new SqlClient(path);
  }

  async execute(query: string, values?: SqlValue[]): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await callHost("plugin:sql|execute", {
      db: this.path,
      query,
      values: values ?? [],
    });
    return { lastInsertId, rowsAffected };
  }

  async select(query: string, values?: SqlValue[]): Promise<SqlRow[]> {
    return callHost("plugin:sql|select", { db: this.path, query, values: values ?? [] });
  }

  async close(identifier: string): Promise<void> {
    await callHost("plugin:sql|close", { db: identifier });
  }
}
