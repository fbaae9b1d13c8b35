// Closing a project tab that holds unsaved edits asks first: "Save", "Discard" or "Cancel".
import { create } from "zustand";
import { useAppStore } from "../../stores/AppStore";
import { useRequestStore } from "../../stores/RequestStore";
import { requestController } from "../RequestController";
import type { RequestRecord } from "../../types/request";
import { workspaceSession } from "./WorkspaceSession";

interface CloseQuestion {
  /** The tab waiting for an answer, or null. */
  tabId: string | null;
  projectId: string | null;
}

export const useCloseQuestion = create<CloseQuestion>()(() => ({ tabId: null, projectId: null }));

export function dirtyRequests(projectId: string): RequestRecord[] {
  return (useRequestStore.getState().requestsByProject[projectId] ?? []).filter((r) => r.is_dirty);
}

/** True when the close must wait for the user's answer (the question is then shown). */
export function askBeforeClosing(tabId: string): boolean {
  const tab = useAppStore.getState().tabs.find((t) => t.id === tabId);
  if (tab?.type !== "project" || !tab.projectId) return false;
  if (dirtyRequests(tab.projectId).length === 0) return false;
  useCloseQuestion.setState({ tabId, projectId: tab.projectId });
  return true;
}

/** Saves every unsaved request of the project; true when all were written. */
export async function saveProject(projectId: string): Promise<boolean> {
  const results = await Promise.all(
    dirtyRequests(projectId).map((r) =>
      requestController.updateRequest(r.id, projectId, {
        url: r.url,
        method: r.method,
        body: r.body ?? "",
        body_type: r.body_type ?? "none",
        params: r.params ?? [],
      }),
    ),
  );
  return results.every(Boolean);
}

export async function answerClose(answer: "save" | "discard" | "cancel"): Promise<boolean> {
  const { tabId, projectId } = useCloseQuestion.getState();
  if (!tabId || !projectId) return false;
  if (answer === "cancel") {
    useCloseQuestion.setState({ tabId: null, projectId: null });
    return false;
  }
  const ok = answer === "save" ? await saveProject(projectId) : true;
  if (!ok) return false;
  if (answer === "discard") await workspaceSession.discardProject(projectId);
  useCloseQuestion.setState({ tabId: null, projectId: null });
  useAppStore.getState().closeTab(tabId);
  return true;
}
