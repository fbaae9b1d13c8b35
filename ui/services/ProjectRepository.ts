import { DatabaseService } from "./DatabaseService";
import type { Project } from "./projectTypes";

export class ProjectRepository {
  private static instance: ProjectRepository | null = null;
  private db: DatabaseService | null = null;

  static async getInstance(): Promise<ProjectRepository> {
    if (!ProjectRepository.instance) {
      const repository = new ProjectRepository();
      ProjectRepository.instance = repository;
      repository.db = await DatabaseService.getInstance();
    }
    return ProjectRepository.instance;
  }

  private async database(): Promise<DatabaseService> {
    if (!this.db) this.db = await DatabaseService.getInstance();
    return this.db;
  }

  async getProjects(): Promise<Project[]> {
    const db = await this.database();
    return db.select<Project>("SELECT * FROM projects ORDER BY created_at DESC");
  }

  async createProject(project: Project): Promise<void> {
    const db = await this.database();
    await db.execute(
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
    const db = await this.database();
    await db.execute("DELETE FROM projects WHERE uid = $1", [uid]);
  }
}
