import { create } from "zustand";
import { HOME_TAB, projectTabId, type Project, type Tab } from "../types/project";

export interface AppState {
  projects: Project[];
  tabs: Tab[];
  activeTabId: string;
  setProjects: (projects: Project[]) => void;
  addProject: (project: Project) => void;
  removeProject: (uid: string) => void;
  openProjectTab: (project: Project) => void;
  closeTab: (tabId: string) => void;
  setActiveTab: (tabId: string) => void;
}

/** Tabs after opening a project's tab: the existing one is reused, else a new one goes last. */
export function withProjectTab(
  tabs: Tab[],
  project: Project,
): { tabs: Tab[]; activeTabId: string } {
  const existing = tabs.find((tab) => tab.type === "project" && tab.projectId === project.uid);
  if (existing) return { tabs, activeTabId: existing.id };
  const id = projectTabId(project.uid);
  return {
    tabs: [
      ...tabs,
      { id, type: "project", title: project.name, closable: true, projectId: project.uid },
    ],
    activeTabId: id,
  };
}

/** Tabs after closing one: a closed active tab hands over to its left neighbour (or the new first). */
export function withoutTab(
  tabs: Tab[],
  activeTabId: string,
  tabId: string,
): { tabs: Tab[]; activeTabId: string } {
  const index = tabs.findIndex((tab) => tab.id === tabId);
  if (index < 0) return { tabs, activeTabId };
  const remaining = tabs.filter((_, i) => i !== index);
  if (tabId !== activeTabId) return { tabs: remaining, activeTabId };
  const next = index > 0 ? remaining[index - 1] : remaining[0];
  return { tabs: remaining, activeTabId: next ? next.id : HOME_TAB.id };
}

export const initialAppState = {
  projects: [] as Project[],
  tabs: [HOME_TAB] as Tab[],
  activeTabId: HOME_TAB.id,
};

export const useAppStore = create<AppState>()((set) => ({
  ...initialAppState,
  setProjects: (projects) => set({ projects: [...projects] }),
  addProject: (project) => set((state) => ({ projects: [project, ...state.projects] })),
  removeProject: (uid) =>
    set((state) => ({ projects: state.projects.filter((p) => p.uid !== uid) })),
  openProjectTab: (project) => set((state) => withProjectTab(state.tabs, project)),
  closeTab: (tabId) => set((state) => withoutTab(state.tabs, state.activeTabId, tabId)),
  setActiveTab: (tabId) => set({ activeTabId: tabId }),
}));
