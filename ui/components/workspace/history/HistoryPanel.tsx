import { useEffect, useMemo, useState } from "react";
import { Search, Trash2 } from "lucide-react";
import { historyController } from "../../../services/history/HistoryController";
import {
  type HistoryFilter,
  type StatusFilter,
  historyRows,
  noFilter,
  statusFilters,
} from "../../../services/history/historyRows";
import { METHODS } from "../../../services/methodColors";
import { useHistoryStore } from "../../../stores/HistoryStore";
import type { HistoryEntry } from "../../../types/history";
import { ConfirmDialog } from "../sidebar/ConfirmDialog";
import { HistoryList } from "./HistoryList";

const NO_ENTRIES: HistoryEntry[] = [];
const field =
  "rounded-lg border border-gray-300 bg-white py-1.5 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-950 dark:text-gray-100";

/** The project's sends, newest first by day, with filters and a way to clear them. */
export function HistoryPanel({ projectId }: { projectId: string }) {
  const entries = useHistoryStore((s) => s.entriesByProject[projectId]);
  const selectedId = useHistoryStore((s) => s.selectedByProject[projectId]);
  const filter = useHistoryStore((s) => s.filterByProject[projectId] ?? noFilter);
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    if (!useHistoryStore.getState().entriesByProject[projectId]) {
      void historyController.loadEntries(projectId);
    }
  }, [projectId]);

  const list = entries ?? NO_ENTRIES;
  // "Today" and "Yesterday" are seen from when the panel opened.
  const [now] = useState(() => Date.now());
  const rows = useMemo(() => historyRows(list, filter, now), [list, filter, now]);
  const change = (part: Partial<HistoryFilter>) => {
    const store = useHistoryStore.getState();
    store.setFilter(projectId, { ...(store.filterByProject[projectId] ?? noFilter), ...part });
  };

  return (
    <aside className="flex h-full w-64 shrink-0 flex-col border-r border-gray-200 bg-gray-50 dark:border-gray-800 dark:bg-gray-900">
      <div className="space-y-2 border-b border-gray-200 p-3 dark:border-gray-800">
        <div className="relative">
          <Search
            size={14}
            className="pointer-events-none absolute top-1/2 left-2.5 -translate-y-1/2 text-gray-400"
          />
          <input
            value={filter.url}
            onChange={(e) => change({ url: e.target.value })}
            placeholder="Filter by URL..."
            aria-label="Filter history by URL"
            className={`w-full pr-2 pl-8 ${field}`}
          />
        </div>
        <div className="flex gap-2">
          <select
            aria-label="Filter history by method"
            value={filter.method}
            onChange={(e) => change({ method: e.target.value })}
            className={`min-w-0 flex-1 px-1 ${field}`}
          >
            <option value="">Method</option>
            {METHODS.map((m) => (
              <option key={m} value={m}>
                {m}
              </option>
            ))}
          </select>
          <select
            aria-label="Filter history by status"
            value={filter.status}
            onChange={(e) => change({ status: e.target.value as StatusFilter })}
            className={`min-w-0 flex-1 px-1 ${field}`}
          >
            {statusFilters.map((s) => (
              <option key={s.value} value={s.value}>
                {s.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            title="Clear project history"
            aria-label="Clear project history"
            disabled={list.length === 0}
            onClick={() => setConfirming(true)}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 disabled:opacity-40 dark:text-gray-400 dark:hover:bg-gray-800"
          >
            <Trash2 size={14} />
          </button>
        </div>
      </div>
      {entries === undefined ? (
        <p className="mt-6 text-center text-xs text-gray-400">Loading history…</p>
      ) : rows.length === 0 ? (
        <p className="mt-6 text-center text-xs text-gray-400 dark:text-gray-500">
          {list.length === 0 ? "Nothing sent yet." : "No sends match the filter."}
        </p>
      ) : (
        <HistoryList
          rows={rows}
          selectedId={selectedId}
          onSelect={(id) => useHistoryStore.getState().select(projectId, id)}
        />
      )}
      {confirming && (
        <ConfirmDialog
          title="Clear project history"
          confirmLabel="Clear history"
          onClose={() => setConfirming(false)}
          onConfirm={() => historyController.clearProject(projectId)}
        >
          Every recorded send of this project is deleted. Saved requests stay as they are.
        </ConfirmDialog>
      )}
    </aside>
  );
}
