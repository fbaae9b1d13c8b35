// SQL for `environments`; the variables column holds the JSON described in environmentTypes.ts.
import { database, type DatabaseService } from "../DatabaseService";
import type { EnvironmentRow } from "./environmentTypes";

export const SELECT_ENVIRONMENTS =
  "SELECT id, project_id, name, variables FROM environments WHERE project_id = $1 ORDER BY created_at, rowid";
export const INSERT_ENVIRONMENT =
  "INSERT INTO environments (id, project_id, name, variables)\nVALUES ($1, $2, $3, $4)";
export const UPDATE_ENVIRONMENT = "UPDATE environments SET name = $1, variables = $2 WHERE id = $3";
export const DELETE_ENVIRONMENT = "DELETE FROM environments WHERE id = $1";

export class EnvironmentRepository {
  constructor(private readonly db: DatabaseService) {}

  async getEnvironments(projectId: string): Promise<unknown[]> {
    return this.db.select(SELECT_ENVIRONMENTS, [projectId]);
  }

  async createEnvironment(row: EnvironmentRow): Promise<void> {
    await this.db.execute(INSERT_ENVIRONMENT, [row.id, row.project_id, row.name, row.variables]);
  }

  async updateEnvironment(row: EnvironmentRow): Promise<void> {
    await this.db.execute(UPDATE_ENVIRONMENT, [row.name, row.variables, row.id]);
  }

  async deleteEnvironment(id: string): Promise<void> {
    await this.db.execute(DELETE_ENVIRONMENT, [id]);
  }
}

export const environmentRepository = new EnvironmentRepository(database);
