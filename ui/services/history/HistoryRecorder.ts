// Writes each send to the history after the response is on show, one write at a time, so
// recording never holds up a send; a failed write is logged and the send is unaffected.
import { useHistoryStore } from "../../stores/HistoryStore";
import { useSettingsStore } from "../../stores/SettingsStore";
import type { HistoryEntry, HistoryRecord } from "../../types/history";
import type { HttpResponse } from "../../types/request";
import { bodyIsInline } from "../responseBodies";
import { historyRepository } from "./HistoryRepository";
import { type SendOutcome, type SentRequest, historyRecord } from "./record";

const DAY_MS = 24 * 60 * 60 * 1000;

/** A setting read as a whole number, else the fallback. */
function wholeSetting(
  key: "history_body_limit_kb" | "history_keep_days",
  fallback: number,
): number {
  const value = useSettingsStore.getState().settings[key];
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0 ? value : fallback;
}

export function bodyLimitBytes(): number {
  return wholeSetting("history_body_limit_kb", 1024) * 1024;
}

/** The oldest send time kept, or null when the history is kept whole. */
export function keepSince(now: number): number | null {
  const days = wholeSetting("history_keep_days", 30);
  return days === 0 ? null : now - days * DAY_MS;
}

function entryOf(r: HistoryRecord): HistoryEntry {
  const { id, project_id, request_id, sent_at, method, url, status, error, time_ms } = r;
  return { id, project_id, request_id, sent_at, method, url, status, error, time_ms };
}

/** The id of a body that waits in the host, not in the record; null for a small one. */
function keptBodyId(response: HttpResponse): string | null {
  return bodyIsInline(response) ? null : (response.body_id ?? null);
}

/** A body no longer kept leaves the record's body empty. */
async function keepBodyHead(
  id: string,
  bodyId: string,
  limit: number,
  secrets: readonly string[],
): Promise<void> {
  try {
    await historyRepository.storeKeptBody(id, bodyId, limit, secrets);
  } catch (error) {
    console.error("Failed to keep the response body in the history:", error);
  }
}

export class HistoryRecorder {
  private queue: Promise<void> = Promise.resolve();
  private lastPrune = Number.NEGATIVE_INFINITY;

  /** Queues the send's record; nothing of it runs in the current turn. */
  record(sent: SentRequest, outcome: { error: string } | { response: HttpResponse }): void {
    const next = this.queue.then(async () => {
      // Let the page paint the response before any work of ours.
      await new Promise((resolve) => setTimeout(resolve, 0));
      const limit = bodyLimitBytes();
      const kept = "error" in outcome ? null : keptBodyId(outcome.response);
      const full: SendOutcome =
        "error" in outcome
          ? outcome
          : { response: outcome.response, body: kept ? "" : outcome.response.body };
      const record = historyRecord(sent, full, limit);
      await historyRepository.insert(record);
      // A large body's head goes from the host's copy into the record: a megabyte carried to the
      // page and back would hold up the page while it shows that same body.
      if (kept) await keepBodyHead(record.id, kept, limit, sent.secrets);
      useHistoryStore.getState().addEntry(entryOf(record));
      await this.pruneIfDue(sent.sentAt);
    });
    this.queue = next.catch((error: unknown) => console.error("Failed to record history:", error));
  }

  /** Resolves once every queued record is written (or has failed). */
  settled(): Promise<void> {
    return this.queue;
  }

  /** Drops sends older than the kept days, at most once a day per run. */
  async pruneIfDue(now: number = Date.now()): Promise<void> {
    if (now - this.lastPrune < DAY_MS) return;
    this.lastPrune = now;
    const since = keepSince(now);
    if (since === null) return;
    try {
      await historyRepository.clearBefore(since);
      const store = useHistoryStore.getState();
      for (const projectId of Object.keys(store.entriesByProject)) {
        store.removeEntries(projectId, (e) => e.sent_at < since);
      }
    } catch (error) {
      console.error("Failed to clear old history:", error);
    }
  }

  /** Tests start from a fresh run. */
  resetForTests(): void {
    this.queue = Promise.resolve();
    this.lastPrune = Number.NEGATIVE_INFINITY;
  }
}

export const historyRecorder = new HistoryRecorder();
