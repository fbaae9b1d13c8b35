import { useEffect, useRef, useState } from "react";
import { Check, Copy } from "lucide-react";
import { toast } from "../../Toasts";
import type { HttpResponse } from "../../../types/request";
import { parseFlatJson, type FlatJson } from "./flatJson";
import { copyText } from "./formatJson";
import { exactBytes, humanSize } from "./body/humanSize";
import { TimingPopover } from "./details/TimingPopover";
import { useTranslation } from "../../../i18n";

export const COPIED_MS = 2000;

export interface ResponseToolbarProps {
  response?: HttpResponse;
  /** The parsed body when the caller has it, so the body is not parsed twice. */
  tree?: FlatJson | null;
  /** The whole body text when it did not come in the record (large bodies are fetched). */
  text?: () => string;
}

export function ResponseToolbar({ response, tree, text }: ResponseToolbarProps) {
  const [copied, setCopied] = useState(false);
  const { t } = useTranslation();
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = async () => {
    const body = text ? text() : response?.body;
    if (!response || !body) return;
    const parsed = tree !== undefined ? tree : parseFlatJson(body);
    try {
      await navigator.clipboard.writeText(copyText(body, parsed));
    } catch {
      return;
    }
    setCopied(true);
    toast.success(t("response.copied", { what: t("response.title") }));
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  const ok = response !== undefined && response.status >= 200 && response.status <= 299;

  return (
    <div className="flex items-center justify-between border-b border-gray-200 bg-white/50 px-4 py-2 backdrop-blur-sm dark:border-gray-800 dark:bg-gray-950/50">
      <span className="text-xs font-bold tracking-wide text-gray-500 uppercase dark:text-gray-400">
        {t("response.title")}
      </span>
      {response && (
        <div className="flex items-center gap-3 font-mono text-xs">
          <span
            data-testid="response-status"
            className={`font-bold ${ok ? "text-green-600 dark:text-green-400" : "text-red-600 dark:text-red-400"}`}
          >
            {t("response.status", { status: response.status, text: response.status_text })}
          </span>
          <span data-testid="response-time" className="text-gray-500 dark:text-gray-400">
            {t("response.time", { time: response.time_ms })}
          </span>
          {response.sizes && (
            <span
              data-testid="response-size"
              title={exactBytes(response.sizes.body)}
              className="text-gray-500 dark:text-gray-400"
            >
              {t("response.size", { size: humanSize(response.sizes.body) })}
            </span>
          )}
          {response.http_version && (
            <span data-testid="response-version" className="text-gray-500 dark:text-gray-400">
              {response.http_version}
            </span>
          )}
          {response.timings && <TimingPopover timings={response.timings} />}
          <span className="h-4 w-px bg-gray-300 dark:bg-gray-700" />
          <button
            type="button"
            title={t("response.copy")}
            aria-label={t("response.copy")}
            data-copied={copied ? "true" : "false"}
            onClick={copy}
            className="text-gray-500 hover:text-blue-600 dark:text-gray-400 dark:hover:text-blue-400"
          >
            {copied ? <Check size={14} /> : <Copy size={14} />}
          </button>
        </div>
      )}
    </div>
  );
}
