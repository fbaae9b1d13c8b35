import { useNoticeStore } from "../stores/NoticeStore";
import { useRequestStore } from "../stores/RequestStore";
import type { HttpResponse, RequestRecord, RequestUpdate } from "../types/request";
import { callHost } from "./hostCommands";
import { requestRepository } from "./RequestRepository";
import { bodyIsInline, releaseResponseBody } from "./responseBodies";
import { saveFailureText } from "./saveFailure";
import { requestPartsRepository } from "./RequestPartsRepository";
import type { HttpRequestArgs } from "./requestParts/assemble";
import { parseHeaderRows } from "./requestParts/headers";
import { maxResponseBytes, parseOptions } from "./requestParts/options";
import { useSettingsStore } from "../stores/SettingsStore";
import { historyRecorder } from "./history/HistoryRecorder";
import type { HistorySource } from "../types/history";
import { protectAuth, resolveAuthSecrets } from "./secrets/authSecrets";
import { clearSecrets } from "./secrets/clearSecrets";

/** What the history needs beside the call: the editor's fields and the texts to mask. */
export interface SendContext {
  source: HistorySource;
  secrets: readonly string[];
}

export class RequestController {
  /** The send id of each request with a call in flight, for cancel. */
  private inFlight = new Map<string, string>();

  /** Loads a project's requests into the store; a failure leaves the store alone and gives []. */
  async getRequests(projectId: string): Promise<RequestRecord[]> {
    try {
      // Secrets an earlier build left in clear go to the keyring before the rows are read.
      await clearSecrets.settle(projectId);
      const rows = await this.withParts(projectId, await requestRepository.getRequests(projectId));
      useRequestStore.getState().setRequests(projectId, rows);
      return rows;
    } catch (error) {
      console.error("Failed to get requests:", error);
      return [];
    }
  }

  /** Headers, auth and options joined onto the rows; without them a request still loads. */
  private async withParts(projectId: string, rows: RequestRecord[]): Promise<RequestRecord[]> {
    try {
      const parts = await requestPartsRepository.getParts(projectId);
      const byId = new Map(parts.map((p) => [p.id, p]));
      const merged = rows.map((row) => {
        const part = byId.get(row.id);
        if (!part) return row;
        const merged: RequestRecord = { ...row };
        // Only what the database holds: a missing auth or options row leaves the member out.
        for (const key of ["headers", "auth_type", "auth_data", "options"] as const) {
          const value: unknown = part[key];
          if (typeof value === "string") merged[key] = value;
        }
        return merged;
      });
      // Auth secrets kept in the keyring come back in one call for the project.
      return await resolveAuthSecrets(projectId, "request", merged);
    } catch (error) {
      console.error("Failed to get request headers, auth and options:", error);
      return rows;
    }
  }

  /**
   * Sends assembled arguments for a request unless a send of it is already in flight (then
   * resolves null). The response lands on the request's own record; a failure is kept there
   * with the host's text and time, beside the previous response. While the call is in flight,
   * cancelRequest ends it with "request cancelled". With a context, the send is recorded in
   * the history once the store has the outcome; a cancelled send is not recorded. `answered`
   * sees the response before the store does.
   */
  async sendRequest(
    request: Pick<RequestRecord, "id" | "project_id">,
    args: HttpRequestArgs,
    context?: SendContext,
    answered?: (response: HttpResponse) => void,
  ): Promise<HttpResponse | null> {
    const store = useRequestStore.getState();
    if (store.sendingIds[request.id]) return null;
    const sendId = args.options.request_id;
    const target = { id: request.id, project_id: request.project_id };
    this.inFlight.set(request.id, sendId);
    store.setSending(request.id, true);
    const sent = context && {
      id: crypto.randomUUID(),
      projectId: request.project_id,
      requestId: request.id,
      sentAt: Date.now(),
      args,
      ...context,
    };
    try {
      // The body's bytes stay in the host; large ones are fetched by id, not carried here.
      // The body limit is the setting at the moment of sending, whatever the editor assembled.
      const max_response_bytes = maxResponseBytes(
        useSettingsStore.getState().settings.max_response_mb,
      );
      const asked = performance.now();
      const response = await callHost("make_http_request", {
        ...args,
        options: { ...args.options, max_response_bytes },
        keep_body: true,
      });
      if (!bodyIsInline(response)) markSend(asked);
      answered?.(response);
      const previous = findRequest(request.project_id, request.id)?.response?.body_id;
      useRequestStore.getState().updateRequest({
        ...target,
        response,
        failure: undefined,
        response_unverified: !args.options.verify_tls,
      });
      // The replaced response's bytes are no longer reachable from any view.
      if (previous && previous !== response.body_id) releaseResponseBody(previous);
      if (sent) historyRecorder.record(sent, { response });
      return response;
    } catch (error) {
      console.error("Failed to execute request:", error);
      // A cancel is the user's own doing: the panel says so, and no failure is recorded.
      if (error !== "request cancelled") {
        const message = error instanceof Error ? error.message : String(error);
        useRequestStore
          .getState()
          .updateRequest({ ...target, failure: { message, at: Date.now() } });
        if (sent) historyRecorder.record(sent, { error: message });
      }
      throw error;
    } finally {
      if (this.inFlight.get(request.id) === sendId) this.inFlight.delete(request.id);
      useRequestStore.getState().setSending(request.id, false);
    }
  }

  isSending(requestId: string): boolean {
    return this.inFlight.has(requestId);
  }

  /** Stops the request's call in flight, if any; harmless when it already ended. */
  async cancelRequest(requestId: string): Promise<void> {
    const sendId = this.inFlight.get(requestId);
    if (!sendId) return;
    try {
      await callHost("cancel_http_request", { request_id: sendId });
    } catch (error) {
      console.error("Failed to cancel request:", error);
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
      await saveParts(requestId, projectId, changes);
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

/** Header rows, auth and options; an auth secret goes to the keyring before its row is written. */
async function saveParts(
  requestId: string,
  projectId: string,
  changes: Omit<RequestUpdate, "id">,
): Promise<void> {
  const parts = requestPartsRepository;
  if (changes.headers !== undefined) {
    await parts.saveHeaders(requestId, parseHeaderRows(changes.headers));
  }
  if (changes.auth_type !== undefined) {
    const type = changes.auth_type ?? "none";
    const data = await protectAuth(projectId, "request", requestId, type, changes.auth_data);
    await parts.saveAuth(requestId, type, data ?? "{}");
  }
  if (changes.options !== undefined)
    await parts.saveOptions(requestId, parseOptions(changes.options));
}

/** On the page's timeline: from asking the host to its answer, before a kept body's fetch. */
function markSend(asked: number): void {
  try {
    performance.clearMeasures("body send");
    performance.measure("body send", { start: asked });
  } catch {
    // A timeline that refuses a step loses only the figure.
  }
}

function findRequest(projectId: string, requestId: string): RequestRecord | undefined {
  return useRequestStore.getState().requestsByProject[projectId]?.find((r) => r.id === requestId);
}

export const requestController = new RequestController();
