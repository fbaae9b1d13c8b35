import { create } from "zustand";
import type { RequestChanges, RequestRecord } from "../types/request";

export interface RequestState {
  requestsByProject: Record<string, RequestRecord[]>;
  activeRequestIdByProject: Record<string, string>;
  /** Requests with a send in flight, by id: the state belongs to the request, not to a view. */
  sendingIds: Record<string, true>;
  setSending: (requestId: string, sending: boolean) => void;
  setActiveRequest: (projectId: string, requestId: string) => void;
  setRequests: (projectId: string, requests: RequestRecord[]) => void;
  addRequest: (request: RequestRecord) => void;
  updateRequest: (changes: RequestChanges) => void;
}

/** The list under `project_id` with the record of `id` rebuilt from the changes. */
export function withRequestChanges(
  byProject: Record<string, RequestRecord[]>,
  changes: RequestChanges,
): Record<string, RequestRecord[]> {
  const { id, project_id: projectId, ...fields } = changes;
  const list = byProject[projectId] ?? [];
  return {
    ...byProject,
    [projectId]: list.map((r) => (r.id === id ? { ...r, ...fields } : r)),
  };
}

export const initialRequestState = {
  requestsByProject: {} as Record<string, RequestRecord[]>,
  activeRequestIdByProject: {} as Record<string, string>,
  sendingIds: {} as Record<string, true>,
};

export const useRequestStore = create<RequestState>()((set) => ({
  ...initialRequestState,
  setSending: (requestId, sending) =>
    set((state) => {
      const sendingIds = { ...state.sendingIds };
      if (sending) sendingIds[requestId] = true;
      else delete sendingIds[requestId];
      return { sendingIds };
    }),
  setActiveRequest: (projectId, requestId) =>
    set((state) => ({
      activeRequestIdByProject: { ...state.activeRequestIdByProject, [projectId]: requestId },
    })),
  setRequests: (projectId, requests) =>
    set((state) => ({
      requestsByProject: { ...state.requestsByProject, [projectId]: [...requests] },
    })),
  addRequest: (request) =>
    set((state) => ({
      requestsByProject: {
        ...state.requestsByProject,
        [request.project_id]: [request, ...(state.requestsByProject[request.project_id] ?? [])],
      },
    })),
  updateRequest: (changes) =>
    set((state) => ({ requestsByProject: withRequestChanges(state.requestsByProject, changes) })),
}));
