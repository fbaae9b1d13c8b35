import { useNoticeStore } from "../stores/NoticeStore";
import { useRequestStore } from "../stores/RequestStore";
import type { HttpResponse, RequestRecord, RequestUpdate } from "../types/request";
import { callHost } from "./hostCommands";
import { joinUrl } from "./queryString";
import { requestRepository } from "./RequestRepository";
import { releaseResponseBody } from "./responseBodies";
import { saveFailureText } from "./saveFailure";

/** A record about to be sent: `params` holds the query string to append ("?a=1" or ""). */
export type OutgoingRequest = Omit<Partial<RequestRecord>, "params"> &
  Pick<RequestRecord, "id" | "project_id" | "method" | "url"> & { params?: string };

export class RequestController {
  /** Loads a project's requests into the store; a failure leaves the store alone and gives []. */
  async getRequests(projectId: string): Promise<RequestRecord[]> {
    try {
      const rows = await requestRepository.getRequests(projectId);
      useRequestStore.getState().setRequests(projectId, rows);
      return rows;
    } catch (error) {
      console.error("Failed to get requests:", error);
      return [];
    }
  }

  async createRequest(projectId: string, name: string, method: string): Promise<RequestRecord> {
    try {
      const request: RequestRecord = {
        id: crypto.randomUUID(),
        project_id: projectId,
        name,
        method,
        url: "",
        collection_id: null,
      };
      await requestRepository.createRequest(request);
      useRequestStore.getState().addRequest(request);
      return request;
    } catch (error) {
      console.error("Failed to create request:", error);
      throw error;
    }
  }

  async updateRequestMethod(requestId: string, projectId: string, method: string): Promise<void> {
    try {
      await requestRepository.updateRequest({ id: requestId, method });
      useRequestStore.getState().updateRequest({ id: requestId, project_id: projectId, method });
    } catch (error) {
      console.error("Failed to update request method:", error);
    }
  }

  /**
   * Sends the request unless a send of it is already in flight (then resolves null). The
   * response lands on the request's own record; a failure is kept there with the host's
   * text and time, beside the previous response. Nothing else of the record changes.
   */
  async executeRequest(request: OutgoingRequest): Promise<HttpResponse | null> {
    const store = useRequestStore.getState();
    if (store.sendingIds[request.id]) return null;
    const target = { id: request.id, project_id: request.project_id };
    store.setSending(request.id, true);
    try {
      const response = await callHost("make_http_request", {
        method: request.method,
        url: joinUrl(request.url, request.params ?? ""),
        headers: {},
        body: request.body || null,
        // The body's bytes stay in the host; large ones are fetched by id, not carried here.
        keep_body: true,
      });
      const previous = findRequest(request.project_id, request.id)?.response?.body_id;
      useRequestStore.getState().updateRequest({ ...target, response, failure: undefined });
      // The replaced response's bytes are no longer reachable from any view.
      if (previous && previous !== response.body_id) releaseResponseBody(previous);
      return response;
    } catch (error) {
      console.error("Failed to execute request:", error);
      const message = error instanceof Error ? error.message : String(error);
      useRequestStore.getState().updateRequest({ ...target, failure: { message, at: Date.now() } });
      throw error;
    } finally {
      useRequestStore.getState().setSending(request.id, false);
    }
  }

  /**
   * Saves the changes and clears `is_dirty`; true when the write succeeded. A field
   * edited again while the write was under way keeps its newer value, and the
   * request then stays dirty, so no edit is lost to a slow save.
   */
  async updateRequest(
    requestId: string,
    projectId: string,
    changes: Omit<RequestUpdate, "id">,
  ): Promise<boolean> {
    const before = findRequest(projectId, requestId);
    try {
      await requestRepository.updateRequest({ ...changes, id: requestId });
    } catch (error) {
      console.error("Failed to update request:", error);
      useNoticeStore.getState().post("error", saveFailureText(error));
      return false;
    }
    const now = findRequest(projectId, requestId);
    const merged: Record<string, unknown> = { is_dirty: false };
    for (const [field, value] of Object.entries(changes)) {
      const key = field as keyof RequestRecord;
      if (before && now && now[key] !== before[key]) merged.is_dirty = true;
      else merged[field] = value;
    }
    useRequestStore.getState().updateRequest({ ...merged, id: requestId, project_id: projectId });
    return true;
  }
}

function findRequest(projectId: string, requestId: string): RequestRecord | undefined {
  return useRequestStore.getState().requestsByProject[projectId]?.find((r) => r.id === requestId);
}

export const requestController = new RequestController();
