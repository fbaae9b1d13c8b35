// SQL for what the workspace remembers between runs: `ui_state` (app-wide) and `project_state`.
import { DatabaseService } from "../DatabaseService";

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
  private static instance: WorkspaceStateRepository | null = null;
  private db: DatabaseService | null = null;

  static getInstance(): WorkspaceStateRepository {
    WorkspaceStateRepository.instance ??= new WorkspaceStateRepository();
    return WorkspaceStateRepository.instance;
  }

  private async database(): Promise<DatabaseService> {
    if (!this.db) this.db = await DatabaseService.getInstance();
    return this.db;
  }

  async getUiState(key: string): Promise<string | null> {
    const rows = await (
      await this.database()
    ).select<{ value: string }>("SELECT value FROM ui_state WHERE key = $1", [key]);
    return rows.length > 0 ? rows[0].value : null;
  }

  async setUiState(key: string, value: string): Promise<void> {
    await (await this.database()).execute(UPSERT_UI_STATE, [key, value]);
  }

  async getProjectState(projectId: string): Promise<ProjectStateRow | null> {
    const rows = await (
      await this.database()
    ).select<ProjectStateRow>("SELECT * FROM project_state WHERE project_id = $1", [projectId]);
    return rows[0] ?? null;
  }

  async setProjectState(
    projectId: string,
    column: ProjectStateColumn,
    value: string | null,
  ): Promise<void> {
    // The column name comes from the closed union above, never from input.
    await (await this.database()).execute(upsertProjectState(column), [projectId, value]);
  }
}
