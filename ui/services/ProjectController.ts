import { useAppStore } from "../stores/AppStore";
import { ProjectRepository } from "./ProjectRepository";
import type { Project } from "./projectTypes";

export class ProjectController {
  private repository: ProjectRepository | null = null;

  private async getService(): Promise<ProjectRepository> {
    if (!this.repository) this.repository = await ProjectRepository.getInstance();
    return this.repository;
  }

  /** Fills the store with every project, newest first; a failure leaves the list as it was. */
  async loadProjects(): Promise<void> {
    try {
      const projects = await (await this.getService()).getProjects();
      useAppStore.getState().setProjects(projects);
    } catch (error) {
      console.error("Failed to load projects:", error);
    }
  }

  async createNewProject(name: string, description: string, iconColor: string): Promise<Project> {
    try {
      const project: Project = {
        uid: crypto.randomUUID(),
        name,
        description,
        iconColor,
        lastOpenAt: new Date().toISOString(),
      };
      await (await this.getService()).createProject(project);
      useAppStore.getState().addProject(project);
      return project;
    } catch (error) {
      console.error("Failed to create project:", error);
      throw error;
    }
  }

  /** Deletes the project, closes its tab if one is open, then reloads the list in the background. */
  async deleteProject(uid: string): Promise<void> {
    try {
      await (await this.getService()).deleteProject(uid);
    } catch (error) {
      console.error("Failed to delete project:", error);
      throw error;
    }
    const store = useAppStore.getState();
    store.removeProject(uid);
    const tab = store.tabs.find((t) => t.type === "project" && t.projectId === uid);
    if (tab) store.closeTab(tab.id);
    void this.loadProjects();
  }

  openProject(project: Project): void {
    useAppStore.getState().openProjectTab(project);
  }

  selectTab(tabId: string): void {
    useAppStore.getState().setActiveTab(tabId);
  }

  closeTab(tabId: string): void {
    useAppStore.getState().closeTab(tabId);
  }
}

export const projectController = new ProjectController();
