// The History list's rows: the project's sends filtered, newest first, under a row per day.
import type { HistoryEntry, HistoryFilter, StatusFilter } from "../../types/history";
import { formatDate, t } from "../../i18n";

export type { HistoryFilter, StatusFilter };

export const statusFilters: ReadonlyArray<{ value: StatusFilter; label: string }> = [
  { value: "all", label: "Status" },
  { value: "2xx", label: "2xx" },
  { value: "3xx", label: "3xx" },
  { value: "4xx", label: "4xx" },
  { value: "5xx", label: "5xx" },
  { value: "failed", label: "Failed" },
];

export const noFilter: HistoryFilter = { url: "", method: "", status: "all" };

export type HistoryRow =
  { kind: "day"; key: string; label: string } | { kind: "entry"; key: string; entry: HistoryEntry };

function statusMatches(status: number | null, filter: StatusFilter): boolean {
  if (filter === "all") return true;
  if (filter === "failed") return status === null;
  return status !== null && Math.floor(status / 100) === Number(filter[0]);
}

export function entryMatches(entry: HistoryEntry, filter: HistoryFilter): boolean {
  const url = filter.url.trim().toLowerCase();
  return (
    (url === "" || entry.url.toLowerCase().includes(url)) &&
    (filter.method === "" || entry.method === filter.method) &&
    statusMatches(entry.status, filter.status)
  );
}

function dayKey(time: number): string {
  const d = new Date(time);
  return `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
}

/** "Today", "Yesterday" or the local date, for the day of `time` seen from `now`. */
export function dayLabel(time: number, now: number): string {
  const key = dayKey(time);
  if (key === dayKey(now)) return t("history.today");
  const yesterday = new Date(now);
  yesterday.setDate(yesterday.getDate() - 1);
  if (key === dayKey(yesterday.getTime())) return t("history.yesterday");
  return formatDate(time, {
    weekday: "short",
    year: "numeric",
    month: "short",
    day: "numeric",
  });
}

/** Entries (already newest first) that pass the filter, a day row before each day's first. */
export function historyRows(
  entries: readonly HistoryEntry[],
  filter: HistoryFilter,
  now: number,
): HistoryRow[] {
  const rows: HistoryRow[] = [];
  let day = "";
  for (const entry of entries) {
    if (!entryMatches(entry, filter)) continue;
    const key = dayKey(entry.sent_at);
    if (key !== day) {
      day = key;
      rows.push({ kind: "day", key: `day:${key}`, label: dayLabel(entry.sent_at, now) });
    }
    rows.push({ kind: "entry", key: entry.id, entry });
  }
  return rows;
}

/** The status as the list shows it. */
export function statusLabel(entry: Pick<HistoryEntry, "status">): string {
  return entry.status === null ? t("history.failedOne") : String(entry.status);
}
