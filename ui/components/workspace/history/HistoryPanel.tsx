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
import { ConfirmDialog } from "../../dialog/ConfirmDialog";
import { HistoryList } from "./HistoryList";
import { useTranslation } from "../../../i18n";

const NO_ENTRIES: HistoryEntry[] = [];
const field =
  "rounded-lg border border-gray-300 bg-white py-1.5 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-950 dark:text-gray-100";

/** The project's sends, newest first by day, with filters and a way to clear them. */
export function HistoryPanel({ projectId }: { projectId: string }) {
  const { t, i18n } = useTranslation();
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
  // Day rows are written in the interface language.
  const language = i18n.language;
  const rows = useMemo(
    () => (language ? historyRows(list, filter, now) : []),
    [list, filter, now, language],
  );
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
            placeholder={t("history.filterUrl")}
            aria-label={t("history.filterUrlLabel")}
            className={`w-full pr-2 pl-8 ${field}`}
          />
        </div>
        <div className="flex gap-2">
          <select
            aria-label={t("history.filterMethod")}
            value={filter.method}
            onChange={(e) => change({ method: e.target.value })}
            className={`min-w-0 flex-1 px-1 ${field}`}
          >
            <option value="">{t("workspace.url.method")}</option>
            {METHODS.map((m) => (
              <option key={m} value={m}>
                {m}
              </option>
            ))}
          </select>
          <select
            aria-label={t("history.filterStatus")}
            value={filter.status}
            onChange={(e) => change({ status: e.target.value as StatusFilter })}
            className={`min-w-0 flex-1 px-1 ${field}`}
          >
            {statusFilters.map((s) => (
              <option key={s.value} value={s.value}>
                {s.value === "all"
                  ? t("history.status")
                  : s.value === "failed"
                    ? t("history.failed")
                    : s.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            title={t("history.clearProject")}
            aria-label={t("history.clearProject")}
            disabled={list.length === 0}
            onClick={() => setConfirming(true)}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 disabled:opacity-40 dark:text-gray-400 dark:hover:bg-gray-800"
          >
            <Trash2 size={14} />
          </button>
        </div>
      </div>
      {entries === undefined ? (
        <p className="mt-6 text-center text-xs text-gray-400">{t("history.loading")}</p>
      ) : rows.length === 0 ? (
        <p className="mt-6 text-center text-xs text-gray-400 dark:text-gray-500">
          {list.length === 0 ? t("history.empty") : t("history.noMatch")}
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
          title={t("history.clearProject")}
          confirmLabel={t("history.clear")}
          onClose={() => setConfirming(false)}
          onConfirm={() => historyController.clearProject(projectId)}
        >
          {t("history.clearHint")}
        </ConfirmDialog>
      )}
    </aside>
  );
}
