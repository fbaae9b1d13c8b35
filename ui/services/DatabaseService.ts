import * as v from "valibot";
import { checkAnswer } from "./hostCommands";
import { Lazy } from "./Lazy";
import { SqlClient, type BatchPart, type SqlRow, type SqlValue } from "./SqlClient";

/**
 * The one gateway to the program's database. It opens the database on first use; callers that
 * arrive while an opening is under way share it, and a failed opening is retried by the next call.
 */
export class DatabaseService {
  readonly dbName = "sqlite:tessarin.db";
  private readonly client = new Lazy(() => SqlClient.load(this.dbName));

  /** Forgets the opened database so the next use opens it again (tests start from a fresh document). */
  resetForTests(): void {
    this.client.reset();
  }

  async init(): Promise<void> {
    await this.client.get();
  }

  /** The rows of a query as plain records of column values. */
  async select(query: string, values?: SqlValue[]): Promise<SqlRow[]> {
    const db = await this.client.get();
    return db.select(query, values);
  }

  /** The rows of a query, each checked against `row`: a row of another shape fails the call. */
  async selectRows<S extends v.GenericSchema>(
    row: S,
    query: string,
    values?: SqlValue[],
  ): Promise<v.InferOutput<S>[]> {
    const db = await this.client.get();
    return checkAnswer("plugin:sql|select", v.array(row), await db.select(query, values));
  }

  /** A batch named by the host, for a worker to send parts to (SqlClient.openBatch). */
  async openBatch(): Promise<string> {
    const db = await this.client.get();
    return db.openBatch();
  }

  async dropBatch(batch: string): Promise<void> {
    const db = await this.client.get();
    await db.dropBatch(batch);
  }

  /** Rows in parts written in one transaction (SqlClient.executeBatch); the rows changed. */
  async executeBatch(
    parts: readonly BatchPart[],
    progress?: (fraction: number) => void,
    batch?: string,
  ): Promise<number> {
    const db = await this.client.get();
    return db.executeBatch(parts, progress, batch);
  }

  /** See SqlClient.storeHistoryBody. */
  async storeHistoryBody(
    id: string,
    bodyId: string,
    limit: number,
    secrets: readonly string[],
    mask: string,
  ): Promise<void> {
    const db = await this.client.get();
    await db.storeHistoryBody(id, bodyId, limit, secrets, mask);
  }

  async execute(query: string, values?: SqlValue[]): Promise<void> {
    const db = await this.client.get();
    await db.execute(query, values);
  }
}

export const database = new DatabaseService();
