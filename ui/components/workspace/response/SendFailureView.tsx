import { CircleAlert, History } from "lucide-react";
import type { SendFailure } from "../../../types/request";
import { formatTime, useTranslation } from "../../../i18n";
import { hostText } from "../../../i18n/hostTexts";

/** "14:03:27" in the interface language: when a send failed. */
export function failureTime(at: number): string {
  return formatTime(at, { hour12: false });
}

export interface SendFailureViewProps {
  failure: SendFailure;
  /** Given when a previous response can still be shown. */
  onShowPrevious?: () => void;
}

/** Shown in place of the response when the last send failed: why, and when. */
export function SendFailureView({ failure, onShowPrevious }: SendFailureViewProps) {
  const { t } = useTranslation();
  const shown = hostText(failure.message);
  return (
    <div data-testid="send-failure" role="alert" className="flex flex-col gap-3 p-4 text-sm">
      <div className="flex items-center gap-2 font-semibold text-red-700 dark:text-red-400">
        <CircleAlert size={16} aria-hidden="true" />
        {t("response.sendFailed")}
      </div>
      {/* The host's own words stay at hand for a support request. */}
      <pre
        title={shown === failure.message ? undefined : failure.message}
        className="font-mono text-xs break-words whitespace-pre-wrap text-gray-800 dark:text-gray-200"
      >
        {shown}
      </pre>
      <div className="flex items-center gap-4 text-xs text-gray-500 dark:text-gray-400">
        <span data-testid="failure-time">
          {t("response.failedAt", { time: failureTime(failure.at) })}
        </span>
        {onShowPrevious && (
          <button
            type="button"
            onClick={onShowPrevious}
            className="flex items-center gap-1 rounded text-[#0E61B1] hover:underline focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none dark:text-blue-400"
          >
            <History size={14} aria-hidden="true" />
            {t("response.showPrevious")}
          </button>
        )}
      </div>
    </div>
  );
}

/** A bar over a previous response, shown after a failed send, to say so. */
export function PreviousResponseBar({
  failure,
  onBack,
}: {
  failure: SendFailure;
  onBack: () => void;
}) {
  const { t } = useTranslation();
  return (
    <div
      data-testid="previous-response"
      className="flex shrink-0 items-center justify-between gap-2 border-b border-amber-300 bg-amber-50 px-4 py-1 text-xs text-amber-900 dark:border-amber-800 dark:bg-amber-950/60 dark:text-amber-200"
    >
      <span>{t("response.previous", { time: failureTime(failure.at) })}</span>
      <button
        type="button"
        onClick={onBack}
        className="rounded font-medium hover:underline focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none"
      >
        {t("response.showError")}
      </button>
    </div>
  );
}
