import { callHost, type SqlRow, type SqlValue } from "./hostCommands";

export type { SqlRow, SqlValue };

/** One part of a batch: its text, or the text as UTF-8 bytes. */
export type BatchPart = string | Uint8Array;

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

  /**
   * Writes the head of a body the host keeps into history record `id`: the page never holds
   * it. Fails when the body is no longer kept.
   */
  async storeHistoryBody(
    id: string,
    bodyId: string,
    limit: number,
    secrets: readonly string[],
    mask: string,
  ): Promise<void> {
    await callHost("store_history_body", {
      db: this.path,
      id,
      body_id: bodyId,
      limit,
      secrets,
      mask,
    });
  }

  /**
   * Starts a batch named by the host, whose parts a worker may send to the private origin
   * itself (batchPartUrl); executeBatch under the same name adds the rest and commits it.
   */
  async openBatch(): Promise<string> {
    return callHost("plugin:sql|open_batch", { db: this.path });
  }

  /** Drops what a batch staged, without writing any of it. */
  async dropBatch(batch: string): Promise<void> {
    await callHost("plugin:sql|execute_batch", { db: this.path, batch });
  }

  /**
   * Writes the parts of one batch in one transaction, or nothing: each part is handed over in a
   * call of its own (so none holds the page long), then the host runs them all together. A part
   * given as UTF-8 bytes becomes text only when its turn comes. `batch` names a batch that
   * openBatch started and a worker may already have added to.
   */
  async executeBatch(
    parts: readonly BatchPart[],
    progress?: (fraction: number) => void,
    batch: string = crypto.randomUUID(),
  ): Promise<number> {
    const decoder = new TextDecoder();
    try {
      for (let i = 0; i < parts.length; i++) {
        const part = parts[i];
        await callHost("plugin:sql|execute_batch", {
          db: this.path,
          batch,
          part: typeof part === "string" ? part : decoder.decode(part),
        });
        progress?.((i + 1) / (parts.length + 1));
      }
      return await callHost("plugin:sql|execute_batch", { db: this.path, batch, commit: true });
    } catch (error) {
      // What was staged goes now rather than waiting for the next batch.
      await this.dropBatch(batch).catch(() => {});
      throw error;
    }
  }

  async select(query: string, values?: SqlValue[]): Promise<SqlRow[]> {
    return callHost("plugin:sql|select", { db: this.path, query, values: values ?? [] });
  }

  async close(identifier: string): Promise<void> {
    await callHost("plugin:sql|close", { db: identifier });
  }
}
