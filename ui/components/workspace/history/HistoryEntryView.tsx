import { type RefObject, useEffect, useLayoutEffect, useRef, useState } from "react";
import { toast } from "../../Toasts";
import { historyController } from "../../../services/history/HistoryController";
import { storedResponse } from "../../../services/history/record";
import { methodColor } from "../../../services/methodColors";
import { useHistoryStore } from "../../../stores/HistoryStore";
import { useRequestStore } from "../../../stores/RequestStore";
import type { HistoryRecord } from "../../../types/history";
import { humanSize } from "../response/body/humanSize";
import { ResponsePanel } from "../response/ResponsePanel";
import { formatDateTime, t, useTranslation } from "../../../i18n";

const button =
  "rounded-lg px-3 py-1.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50";

/** Height of an element as it is laid out, following resizes; measured once it is `shown`. */
function useHeight(shown: boolean): [RefObject<HTMLDivElement | null>, number] {
  const ref = useRef<HTMLDivElement>(null);
  const [height, setHeight] = useState(300);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return undefined;
    const measure = () => setHeight(Math.max(120, el.clientHeight));
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => observer?.disconnect();
  }, [shown]);
  return [ref, height];
}

function requestBodyText(record: HistoryRecord): string {
  switch (record.body_kind) {
    case "file":
      return t("history.entry.file", { path: record.request_body ?? "" });
    case "multipart":
      return t("history.entry.parts", { parts: record.request_body ?? "[]" });
    case "text":
      return record.request_body ?? "";
    default:
      return "";
  }
}

/** One recorded send, read-only: the request as it went out and the stored response. */
export function HistoryEntryView({ entryId }: { entryId: string }) {
  useTranslation();
  const [record, setRecord] = useState<HistoryRecord | null | undefined>(undefined);
  // The restore button follows the request being deleted meanwhile.
  const requestExists = useRequestStore(
    (s) =>
      !!record?.request_id &&
      !!s.requestsByProject[record.project_id]?.some((r) => r.id === record.request_id),
  );
  const [panelRef, panelHeight] = useHeight(!!record);

  useEffect(() => {
    let live = true;
    setRecord(undefined);
    void historyController.getRecord(entryId).then((r) => live && setRecord(r));
    return () => {
      live = false;
    };
  }, [entryId]);

  if (record === undefined) {
    return <div className="p-4 text-sm text-gray-400">{t("history.entry.loading")}</div>;
  }
  if (record === null) {
    return <div className="p-4 text-sm text-gray-500">{t("history.entry.gone")}</div>;
  }
  const blocked = historyController.restoreBlocked(record, requestExists);
  const restore = () => {
    if (historyController.restore(record)) toast.success(t("history.entry.restored"));
  };
  const openAsNew = async () => {
    try {
      if (await historyController.openAsNew(record)) toast.success(t("history.entry.created"));
    } catch {
      toast.error(t("history.entry.createFailed"));
    }
  };
  const clearRequest = async () => {
    if (!record.request_id) return;
    try {
      await historyController.clearRequest(record.project_id, record.request_id);
      useHistoryStore.getState().select(record.project_id, null);
    } catch {
      // The controller has said so.
    }
  };
  const body = requestBodyText(record);
  const response = storedResponse(record);

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="history-entry">
      <div className="shrink-0 space-y-2 border-b border-gray-200 p-4 dark:border-gray-800">
        <div className="flex items-center gap-2 font-mono text-sm">
          <span className="font-bold" style={{ color: methodColor(record.method) }}>
            {record.method}
          </span>
          <span className="min-w-0 flex-1 truncate text-gray-800 dark:text-gray-200">
            {record.url}
          </span>
          <span className="shrink-0 text-xs text-gray-500">{formatDateTime(record.sent_at)}</span>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <button
            type="button"
            onClick={restore}
            disabled={blocked !== null}
            title={blocked ?? t("history.entry.restoreHint")}
            aria-describedby={blocked ? "restore-blocked" : undefined}
            className={`${button} bg-[#0E61B1] text-white hover:bg-[#0b4f91]`}
          >
            {t("history.entry.restore")}
          </button>
          <button
            type="button"
            onClick={() => void openAsNew()}
            disabled={!record.source}
            className={`${button} border border-gray-300 text-gray-700 hover:bg-gray-100 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-gray-800`}
          >
            {t("history.entry.openAsNew")}
          </button>
          {record.request_id && (
            <button
              type="button"
              onClick={() => void clearRequest()}
              className={`${button} text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-950`}
            >
              {t("history.entry.clearRequest")}
            </button>
          )}
          {blocked && (
            <span id="restore-blocked" className="text-xs text-gray-500 dark:text-gray-400">
              {blocked}
            </span>
          )}
        </div>
        <details className="text-xs text-gray-600 dark:text-gray-300">
          <summary className="cursor-pointer select-none">{t("history.entry.asSent")}</summary>
          <ul aria-label={t("history.entry.sentHeaders")} className="mt-2 space-y-0.5 font-mono">
            {record.request_headers.map(([name, value], i) => (
              <li key={`${i}:${name}`} className="break-all">
                <span className="font-semibold">{name}</span>: {value}
              </li>
            ))}
          </ul>
          {body !== "" && (
            <pre className="mt-2 max-h-40 overflow-auto rounded bg-gray-100 p-2 break-all whitespace-pre-wrap dark:bg-gray-900">
              {body}
            </pre>
          )}
        </details>
        {record.body_truncated && (
          <p role="note" className="text-xs text-amber-700 dark:text-amber-400">
            {record.body_bytes !== null
              ? t("history.entry.truncatedOf", { size: humanSize(record.body_bytes) })
              : t("history.entry.truncated")}
          </p>
        )}
      </div>
      <div ref={panelRef} className="flex min-h-0 flex-1 flex-col">
        <ResponsePanel
          response={response}
          failure={
            record.status === null
              ? { message: record.error ?? t("history.entry.noResponse"), at: record.sent_at }
              : undefined
          }
          height={panelHeight}
        />
      </div>
    </div>
  );
}
