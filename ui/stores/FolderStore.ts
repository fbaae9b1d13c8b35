import { create } from "zustand";
import type { Folder } from "../types/folder";

export interface FolderState {
  foldersByProject: Record<string, Folder[]>;
  /** Ids of the open folders of each project. */
  openFoldersByProject: Record<string, string[]>;
  setFolders: (projectId: string, folders: Folder[]) => void;
  setOpenFolders: (projectId: string, ids: string[]) => void;
}

export const initialFolderState = {
  foldersByProject: {} as Record<string, Folder[]>,
  openFoldersByProject: {} as Record<string, string[]>,
};

export const useFolderStore = create<FolderState>()((set) => ({
  ...initialFolderState,
  setFolders: (projectId, folders) =>
    set((state) => ({
      foldersByProject: { ...state.foldersByProject, [projectId]: [...folders] },
    })),
  setOpenFolders: (projectId, ids) =>
    set((state) => ({
      openFoldersByProject: { ...state.openFoldersByProject, [projectId]: [...ids] },
    })),
}));
