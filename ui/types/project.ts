export interface Project {
  uid: string;
  name: string;
  description: string;
  iconColor: string;
  lastOpenAt: string | null;
  created_at?: string;
}

export interface HomeTab {
  id: "home";
  type: "home";
  title: string;
  closable: false;
}

export interface ProjectTab {
  id: string;
  type: "project";
  title: string;
  closable: true;
  projectId: string;
}

export type Tab = HomeTab | ProjectTab;

export const HOME_TAB: HomeTab = { id: "home", type: "home", title: "Home", closable: false };

export function projectTabId(uid: string): string {
  return `project-${uid}`;
}
