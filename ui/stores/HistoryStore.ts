import { create } from "zustand";
import type { HistoryEntry, HistoryFilter } from "../types/history";

export type SidebarTab = "Requests" | "History";

export interface HistoryState {
  /** Each project's sends, newest first; absent until the project's list is read. */
  entriesByProject: Record<string, HistoryEntry[]>;
  sidebarTabByProject: Record<string, SidebarTab>;
  /** The entry shown in the main area while the History tab is on show. */
  selectedByProject: Record<string, string>;
  /** Each project's filter, kept while the user switches tabs. */
  filterByProject: Record<string, HistoryFilter>;
  setFilter: (projectId: string, filter: HistoryFilter) => void;
  setEntries: (projectId: string, entries: HistoryEntry[]) => void;
  /** Puts a new send on top of a list already read; an unread list stays unread. */
  addEntry: (entry: HistoryEntry) => void;
  removeEntries: (projectId: string, drop: (entry: HistoryEntry) => boolean) => void;
  setSidebarTab: (projectId: string, tab: SidebarTab) => void;
  select: (projectId: string, entryId: string | null) => void;
}

export const initialHistoryState = {
  entriesByProject: {} as Record<string, HistoryEntry[]>,
  sidebarTabByProject: {} as Record<string, SidebarTab>,
  selectedByProject: {} as Record<string, string>,
  filterByProject: {} as Record<string, HistoryFilter>,
};

export const useHistoryStore = create<HistoryState>()((set) => ({
  ...initialHistoryState,
  setFilter: (projectId, filter) =>
    set((state) => ({ filterByProject: { ...state.filterByProject, [projectId]: filter } })),
  setEntries: (projectId, entries) =>
    set((state) => ({
      entriesByProject: { ...state.entriesByProject, [projectId]: [...entries] },
    })),
  addEntry: (entry) =>
    set((state) => {
      const list = state.entriesByProject[entry.project_id];
      if (!list) return {};
      return {
        entriesByProject: { ...state.entriesByProject, [entry.project_id]: [entry, ...list] },
      };
    }),
  removeEntries: (projectId, drop) =>
    set((state) => {
      const list = state.entriesByProject[projectId];
      if (!list) return {};
      const selected = state.selectedByProject[projectId];
      const kept = list.filter((e) => !drop(e));
      const selectedByProject = { ...state.selectedByProject };
      if (selected && !kept.some((e) => e.id === selected)) delete selectedByProject[projectId];
      return {
        entriesByProject: { ...state.entriesByProject, [projectId]: kept },
        selectedByProject,
      };
    }),
  setSidebarTab: (projectId, tab) =>
    set((state) => ({ sidebarTabByProject: { ...state.sidebarTabByProject, [projectId]: tab } })),
  select: (projectId, entryId) =>
    set((state) => {
      const selectedByProject = { ...state.selectedByProject };
      if (entryId) selectedByProject[projectId] = entryId;
      else delete selectedByProject[projectId];
      return { selectedByProject };
    }),
}));
