import { forgetFolder } from "./projectFolder/folderMemory";
import { keyring } from "./secrets/keyring";
import { useAppStore } from "../stores/AppStore";
import { projectRepository } from "./ProjectRepository";
import type { Project } from "../types/project";
import { askBeforeClosing } from "./workspace/closeGuard";

export class ProjectController {
  /** Fills the store with every project, newest first; a failure leaves the list as it was. */
  async loadProjects(): Promise<void> {
    try {
      const projects = await projectRepository.getProjects();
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
      await projectRepository.createProject(project);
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
      await projectRepository.deleteProject(uid);
    } catch (error) {
      console.error("Failed to delete project:", error);
      throw error;
    }
    // Every secret of the project: its environments', requests' and drafts'.
    await keyring.remove({ project: uid });
    await forgetFolder(uid).catch((error: unknown) =>
      console.error("Failed to forget the project's folder:", error),
    );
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
    if (askBeforeClosing(tabId)) return;
    useAppStore.getState().closeTab(tabId);
  }
}

export const projectController = new ProjectController();
