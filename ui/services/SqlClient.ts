import { invokeCommand } from "./invokeCommand";

export type SqlValue = string | number | boolean | null;
export type SqlRow = Record<string, unknown>;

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
    const path = await invokeCommand<string>("plugin:sql|load", { db: identifier });
    return new SqlClient(path);
  }

  async execute(query: string, values?: SqlValue[]): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await invokeCommand<[number, number]>(
      "plugin:sql|execute",
      { db: this.path, query, values: values ?? [] },
    );
    return { lastInsertId, rowsAffected };
  }

  async select<T = SqlRow>(query: string, values?: SqlValue[]): Promise<T[]> {
    return invokeCommand<T[]>("plugin:sql|select", {
      db: this.path,
      query,
      values: values ?? [],
    });
  }

  async close(identifier: string): Promise<void> {
    await invokeCommand("plugin:sql|close", { db: identifier });
  }
}
