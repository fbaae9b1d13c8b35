// The History panel's actions: read a project's sends, clear them, and put one back into a
// request or into a new one.
import { t } from "../../i18n";
import { useHistoryStore } from "../../stores/HistoryStore";
import { useNoticeStore } from "../../stores/NoticeStore";
import { useRequestStore } from "../../stores/RequestStore";
import type { HistoryRecord, HistorySource } from "../../types/history";
import type { RequestRecord } from "../../types/request";
import { requestController } from "../RequestController";
import { historyRepository } from "./HistoryRepository";
import { restoredFields } from "./record";

/** Where the entry's request went: the name a new request gets ("GET /users"). */
export function requestNameFor(source: Pick<HistorySource, "method" | "url">): string {
  let path = source.url;
  try {
    const parsed = new URL(source.url);
    path = parsed.pathname;
  } catch {
    // Not a whole URL (variables, no scheme): its own text is the name.
  }
  return `${source.method} ${path}`.trim().slice(0, 120);
}

function findRequest(projectId: string, requestId: string | null): RequestRecord | undefined {
  if (!requestId) return undefined;
  return useRequestStore.getState().requestsByProject[projectId]?.find((r) => r.id === requestId);
}

export class HistoryController {
  /** Reads the project's sends into the store; a failure leaves an empty list and says so. */
  async loadEntries(projectId: string): Promise<void> {
    try {
      useHistoryStore
        .getState()
        .setEntries(projectId, await historyRepository.getEntries(projectId));
    } catch (error) {
      console.error("Failed to load history:", error);
      useNoticeStore.getState().post("error", t("notices.loadHistoryFailed"));
    }
  }

  async getRecord(id: string): Promise<HistoryRecord | null> {
    try {
      return await historyRepository.getRecord(id);
    } catch (error) {
      console.error("Failed to read history entry:", error);
      return null;
    }
  }

  async clearRequest(projectId: string, requestId: string): Promise<void> {
    try {
      await historyRepository.clearRequest(projectId, requestId);
      useHistoryStore.getState().removeEntries(projectId, (e) => e.request_id === requestId);
    } catch (error) {
      console.error("Failed to clear request history:", error);
      useNoticeStore.getState().post("error", t("notices.clearHistoryFailed"));
      throw error;
    }
  }

  async clearProject(projectId: string): Promise<void> {
    try {
      await historyRepository.clearProject(projectId);
      useHistoryStore.getState().removeEntries(projectId, () => true);
    } catch (error) {
      console.error("Failed to clear project history:", error);
      useNoticeStore.getState().post("error", t("notices.clearHistoryFailed"));
      throw error;
    }
  }

  /** Why "Restore into request" cannot run for a record, or null when it can. */
  restoreBlocked(
    record: Pick<HistoryRecord, "project_id" | "request_id" | "source">,
    requestExists = !!findRequest(record.project_id, record.request_id),
  ): string | null {
    if (!record.source) return t("history.nothingToRestore");
    if (!requestExists) return t("history.requestGone");
    return null;
  }

  /** The record's fields go into its request as unsaved edits, and that request is shown. */
  restore(record: HistoryRecord): boolean {
    const target = findRequest(record.project_id, record.request_id);
    if (!target || !record.source) return false;
    const requests = useRequestStore.getState();
    requests.updateRequest({
      ...restoredFields(record.source, target),
      id: target.id,
      project_id: target.project_id,
    });
    requests.setActiveRequest(target.project_id, target.id);
    useHistoryStore.getState().setSidebarTab(record.project_id, "Requests");
    return true;
  }

  /** A new saved request in the project, made from the record; it is shown. */
  async openAsNew(record: HistoryRecord): Promise<RequestRecord | null> {
    if (!record.source) return null;
    const source = record.source;
    const created = await requestController.createRequest(
      record.project_id,
      requestNameFor(source),
      source.method,
    );
    const fields = restoredFields(source, undefined);
    await requestController.updateRequest(created.id, record.project_id, {
      method: fields.method,
      url: fields.url,
      params: fields.params,
      headers: fields.headers,
      auth_type: fields.auth_type,
      auth_data: fields.auth_data,
      body_type: fields.body_type,
      body: fields.body,
    });
    useRequestStore.getState().setActiveRequest(record.project_id, created.id);
    useHistoryStore.getState().setSidebarTab(record.project_id, "Requests");
    return created;
  }
}

export const historyController = new HistoryController();
