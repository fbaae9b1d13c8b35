import { create } from "zustand";
import type { Environment } from "../types/environment";

export interface EnvironmentState {
  environmentsByProject: Record<string, Environment[]>;
  /** The chosen environment of each project; absent or null for "No environment". */
  selectedByProject: Record<string, string | null>;
  setEnvironments: (projectId: string, environments: Environment[]) => void;
  setSelected: (projectId: string, environmentId: string | null) => void;
}

export const initialEnvironmentState = {
  environmentsByProject: {} as Record<string, Environment[]>,
  selectedByProject: {} as Record<string, string | null>,
};

export const useEnvironmentStore = create<EnvironmentState>()((set) => ({
  ...initialEnvironmentState,
  setEnvironments: (projectId, environments) =>
    set((state) => ({
      environmentsByProject: { ...state.environmentsByProject, [projectId]: [...environments] },
    })),
  setSelected: (projectId, environmentId) =>
    set((state) => ({
      selectedByProject: { ...state.selectedByProject, [projectId]: environmentId },
    })),
}));

/** The enabled values of the project's chosen environment, read at the moment of asking. */
export function selectedEnvironment(projectId: string): Environment | undefined {
  const state = useEnvironmentStore.getState();
  const id = state.selectedByProject[projectId];
  return id ? state.environmentsByProject[projectId]?.find((e) => e.id === id) : undefined;
}
