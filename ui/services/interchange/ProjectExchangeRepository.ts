// SQL for moving a whole project in and out: every row of a project read at once for export,
// and an imported project written in one transaction, so a failure leaves nothing behind.
import { database, type DatabaseService } from "../DatabaseService";
import type { SqlRow } from "../SqlClient";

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

// $1 is the JSON of ImportRows (importRows.ts). One text, one transaction: the host rolls back
// a text that fails part-way. Rows go in list order, so parents come before their children.
const each = (list: string) => `FROM json_each($1, '$.${list}')`;
const field = (name: string) => `json_extract(value, '$.${name}')`;
export const IMPORT_PROJECT = `BEGIN IMMEDIATE;
INSERT INTO projects (uid, name, description, iconColor, lastOpenAt)
  SELECT json_extract($1, '$.project.uid'), json_extract($1, '$.project.name'),
    json_extract($1, '$.project.description'), json_extract($1, '$.project.iconColor'),
    json_extract($1, '$.project.lastOpenAt');
INSERT INTO collections (id, project_id, parent_id, name)
  SELECT ${field("id")}, json_extract($1, '$.project.uid'), ${field("parent_id")}, ${field("name")} ${each("folders")};
INSERT INTO requests (id, collection_id, project_id, name, method, url)
  SELECT ${field("id")}, ${field("collection_id")}, json_extract($1, '$.project.uid'), ${field("name")}, ${field("method")}, ${field("url")} ${each("requests")};
INSERT INTO request_body (id, request_id, body_type, raw_data)
  SELECT ${field("id")}, ${field("request_id")}, ${field("body_type")}, ${field("raw_data")} ${each("bodies")};
INSERT INTO request_params (id, request_id, key, value, description, is_active)
  SELECT ${field("id")}, ${field("request_id")}, ${field("key")}, ${field("value")}, ${field("description")}, ${field("is_active")} ${each("params")};
INSERT INTO request_headers (id, request_id, key, value, is_active)
  SELECT ${field("id")}, ${field("request_id")}, ${field("key")}, ${field("value")}, ${field("is_active")} ${each("headers")};
INSERT INTO request_auth (id, request_id, auth_type, auth_data)
  SELECT ${field("id")}, ${field("request_id")}, ${field("auth_type")}, ${field("auth_data")} ${each("auth")};
INSERT INTO request_options (request_id, timeout_ms, follow_redirects, max_redirects, verify_tls)
  SELECT ${field("request_id")}, ${field("timeout_ms")}, ${field("follow_redirects")}, ${field("max_redirects")}, ${field("verify_tls")} ${each("options")};
INSERT INTO environments (id, project_id, name, variables)
  SELECT ${field("id")}, json_extract($1, '$.project.uid'), ${field("name")}, ${field("variables")} ${each("environments")};
COMMIT`;

export class ProjectExchangeRepository {
  constructor(private readonly db: DatabaseService) {}

  async readProject(projectId: string): Promise<ExportRows> {
    const rows: Partial<Record<keyof ExportRows, SqlRow[]>> = {};
    for (const [name, query] of Object.entries(EXPORT_QUERIES)) {
      rows[name as keyof ExportRows] = await this.db.select(query, [projectId]);
    }
    return rows as ExportRows;
  }

  /** Writes every row of an imported project, or none. */
  async insertProject(rowsJson: string): Promise<void> {
    await this.db.execute(IMPORT_PROJECT, [rowsJson]);
  }
}

export const projectExchangeRepository = new ProjectExchangeRepository(database);
