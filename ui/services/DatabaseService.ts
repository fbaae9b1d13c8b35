import { SqlClient, type SqlRow, type SqlValue } from "./SqlClient";

/**
 * The one gateway to the program's database. It opens the database on first use; callers that
 * arrive while an opening is under way share it, and a failed opening is retried by the next call.
 */
export class DatabaseService {
  private static instance: DatabaseService | null = null;

  readonly dbName = "sqlite:tessarin.db";
  private db: SqlClient | null = null;
  private opening: Promise<SqlClient> | null = null;

  private constructor() {}

  static async getInstance(): Promise<DatabaseService> {
    if (!DatabaseService.instance) {
      DatabaseService.instance = new DatabaseService();
    }
    const service = DatabaseService.instance;
    await service.open();
    return service;
  }

  /** Forgets the opened database so the next use opens it again (tests start from a fresh document). */
  static resetForTests(): void {
    if (DatabaseService.instance) {
      DatabaseService.instance.db = null;
      DatabaseService.instance.opening = null;
    }
  }

  async init(): Promise<void> {
    await this.open();
  }

  async select<T = SqlRow>(query: string, values?: SqlValue[]): Promise<T[]> {
    const db = await this.open();
    return db.select<T>(query, values);
  }

  async execute(query: string, values?: SqlValue[]): Promise<void> {
    const db = await this.open();
    await db.execute(query, values);
  }

  private open(): Promise<SqlClient> {
    if (this.db) return Promise.resolve(this.db);
    if (!this.opening) {
      const opening = SqlClient.load(this.dbName).then(
        (client) => {
          if (this.opening === opening) {
            this.db = client;
            this.opening = null;
          }
          return client;
        },
        (error: unknown) => {
          if (this.opening === opening) this.opening = null;
          throw error;
        },
      );
      this.opening = opening;
    }
    return this.opening;
  }
}
