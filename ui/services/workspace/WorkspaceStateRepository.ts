// SQL for what the workspace remembers between runs: `ui_state` (app-wide) and `project_state`.
import { database, type DatabaseService } from "../DatabaseService";
import { projectStateRow, valueRow } from "../storedRows";

export interface ProjectStateRow {
  project_id: string;
  active_request_id: string | null;
  environment_id: string | null;
  open_folders: string;
}

export type ProjectStateColumn = "active_request_id" | "environment_id" | "open_folders";

export const UPSERT_UI_STATE =
  "INSERT INTO ui_state (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2, updated_at = CURRENT_TIMESTAMP";

/** Writes one column of a project's row, creating the row when the project has none yet. */
export function upsertProjectState(column: ProjectStateColumn): string {
  return `INSERT INTO project_state (project_id, ${column}) VALUES ($1, $2) ON CONFLICT(project_id) DO UPDATE SET ${column} = $2`;
}

export class WorkspaceStateRepository {
  constructor(private readonly db: DatabaseService) {}

  async getUiState(key: string): Promise<string | null> {
    const rows = await this.db.selectRows(valueRow, "SELECT value FROM ui_state WHERE key = $1", [
      key,
    ]);
    return rows.length > 0 ? rows[0].value : null;
  }

  async setUiState(key: string, value: string): Promise<void> {
    await this.db.execute(UPSERT_UI_STATE, [key, value]);
  }

  async deleteUiState(key: string): Promise<void> {
    await this.db.execute("DELETE FROM ui_state WHERE key = $1", [key]);
  }

  async getProjectState(projectId: string): Promise<ProjectStateRow | null> {
    const rows = await this.db.selectRows(
      projectStateRow,
      "SELECT * FROM project_state WHERE project_id = $1",
      [projectId],
    );
    return rows[0] ?? null;
  }

  async setProjectState(
    projectId: string,
    column: ProjectStateColumn,
    value: string | null,
  ): Promise<void> {
    // The column name comes from the closed union above, never from input.
    await this.db.execute(upsertProjectState(column), [projectId, value]);
  }
}

export const workspaceStateRepository = new WorkspaceStateRepository(database);
