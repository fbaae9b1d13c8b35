import { database, type DatabaseService } from "./DatabaseService";
import type { Project } from "../types/project";
import { projectRow } from "./storedRows";

export class ProjectRepository {
  constructor(private readonly db: DatabaseService) {}

  async getProjects(): Promise<Project[]> {
    return this.db.selectRows(projectRow, "SELECT * FROM projects ORDER BY created_at DESC");
  }

  async createProject(project: Project): Promise<void> {
    await this.db.execute(
      "INSERT INTO projects (uid, name, description, iconColor, lastOpenAt)\nVALUES ($1, $2, $3, $4, $5)",
      [
        project.uid,
        project.name,
        project.description || "",
        project.iconColor || "",
        project.lastOpenAt || null,
      ],
    );
  }

  async deleteProject(uid: string): Promise<void> {
    await this.db.execute("DELETE FROM projects WHERE uid = $1", [uid]);
  }
}

export const projectRepository = new ProjectRepository(database);
