import { useRef } from "react";
import { methodColor } from "../../../services/methodColors";
import { type HistoryRow, statusLabel } from "../../../services/history/historyRows";
import { useWindowedRows } from "../response/useWindowedRows";
import { formatDateTime, formatTime, useTranslation } from "../../../i18n";

const ROW_HEIGHT = 44;

function statusClass(status: number | null): string {
  if (status === null || status >= 500) return "text-red-600 dark:text-red-400";
  if (status >= 400) return "text-orange-600 dark:text-orange-400";
  if (status >= 300) return "text-blue-600 dark:text-blue-400";
  return "text-green-600 dark:text-green-400";
}

const timeOf = (at: number) => formatTime(at, { hour: "2-digit", minute: "2-digit" });

/** Only the rows in view are drawn, so ten thousand sends scroll as smoothly as ten. */
export function HistoryList({
  rows,
  selectedId,
  onSelect,
}: {
  rows: readonly HistoryRow[];
  selectedId?: string;
  onSelect: (entryId: string) => void;
}) {
  const scroller = useRef<HTMLDivElement>(null);
  const { t } = useTranslation();
  const view = useWindowedRows(scroller, rows.length, ROW_HEIGHT);
  const drawn = rows.slice(view.first, view.last);
  return (
    <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto px-2 pb-2">
      <div
        role="list"
        aria-label={t("settings.history")}
        className="relative"
        style={{ height: view.extent }}
      >
        {drawn.map((row, i) => {
          const style = { top: view.top(view.first + i), height: ROW_HEIGHT };
          if (row.kind === "day") {
            return (
              <div
                key={row.key}
                aria-hidden="true"
                style={style}
                className="absolute right-0 left-0 flex items-end px-2 pb-1 text-[11px] font-semibold tracking-wide text-gray-500 uppercase dark:text-gray-400"
              >
                {row.label}
              </div>
            );
          }
          const { entry } = row;
          const selected = entry.id === selectedId;
          return (
            <div
              key={row.key}
              role="listitem"
              tabIndex={0}
              aria-current={selected ? "true" : undefined}
              onClick={() => onSelect(entry.id)}
              onKeyDown={(e) => {
                if (e.key === "Enter" || e.key === " ") {
                  e.preventDefault();
                  onSelect(entry.id);
                }
              }}
              style={style}
              className={`absolute right-0 left-0 flex cursor-pointer flex-col justify-center rounded-md px-2 text-xs outline-none focus-visible:ring-2 focus-visible:ring-[#0E61B1] ${
                selected
                  ? "bg-blue-100 dark:bg-blue-950"
                  : "hover:bg-gray-200 dark:hover:bg-gray-800"
              }`}
            >
              <span className="flex items-center gap-2">
                <span className="font-bold" style={{ color: methodColor(entry.method) }}>
                  {entry.method}
                </span>
                <span className={`font-semibold ${statusClass(entry.status)}`}>
                  {statusLabel(entry)}
                </span>
                <span className="ml-auto text-gray-400" title={formatDateTime(entry.sent_at)}>
                  {timeOf(entry.sent_at)}
                </span>
              </span>
              <span className="truncate text-gray-700 dark:text-gray-300">{entry.url}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}
