// SQL for moving a whole project in and out: every row of a project read at once for export,
// and an imported project written in one transaction, so a failure leaves nothing behind.
import { database, type DatabaseService } from "../DatabaseService";
import type { BatchPart, SqlRow } from "../SqlClient";

const IN_PROJECT = "request_id IN (SELECT id FROM requests WHERE project_id = $1)";

export const EXPORT_QUERIES = {
  project: "SELECT uid, name, description, iconColor FROM projects WHERE uid = $1",
  folders:
    "SELECT id, parent_id, name FROM collections WHERE project_id = $1 ORDER BY created_at, rowid",
  requests: `SELECT r.id, r.collection_id, r.name, r.method, r.url,
  (SELECT body_type FROM request_body WHERE request_id = r.id ORDER BY rowid LIMIT 1) AS body_type,
  (SELECT raw_data FROM request_body WHERE request_id = r.id ORDER BY rowid LIMIT 1) AS raw_data
FROM requests r WHERE r.project_id = $1 ORDER BY r.created_at, r.rowid`,
  params: `SELECT request_id, key, value, description, is_active FROM request_params WHERE ${IN_PROJECT} ORDER BY rowid`,
  headers: `SELECT request_id, key, value, is_active FROM request_headers WHERE ${IN_PROJECT} ORDER BY rowid`,
  auth: `SELECT request_id, auth_type, auth_data FROM request_auth WHERE ${IN_PROJECT} ORDER BY rowid`,
  options: `SELECT request_id, timeout_ms, follow_redirects, max_redirects, verify_tls FROM request_options WHERE ${IN_PROJECT}`,
  environments:
    "SELECT name, variables FROM environments WHERE project_id = $1 ORDER BY created_at, rowid",
} as const;

export type ExportRows = { [K in keyof typeof EXPORT_QUERIES]: SqlRow[] };

export class ProjectExchangeRepository {
  constructor(private readonly db: DatabaseService) {}

  async readProject(projectId: string): Promise<ExportRows> {
    const rows: Partial<Record<keyof ExportRows, SqlRow[]>> = {};
    for (const [name, query] of Object.entries(EXPORT_QUERIES)) {
      rows[name as keyof ExportRows] = await this.db.select(query, [projectId]);
    }
    return rows as ExportRows;
  }

  /** A batch for the import worker to send an imported project's parts to. */
  openImportBatch(): Promise<string> {
    return this.db.openBatch();
  }

  /** Drops what an import staged without writing it. */
  dropImportBatch(batch: string): Promise<void> {
    return this.db.dropBatch(batch);
  }

  /**
   * Writes every row of an imported project (as batch parts, importBatch.ts), or none: `parts`
   * after what the worker already sent to `batch`.
   */
  async insertProject(
    parts: readonly BatchPart[],
    progress?: (fraction: number) => void,
    batch?: string,
  ): Promise<void> {
    await this.db.executeBatch(parts, progress, batch);
  }
}

export const projectExchangeRepository = new ProjectExchangeRepository(database);
