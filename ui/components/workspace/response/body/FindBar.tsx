import { useEffect, useRef, type KeyboardEvent } from "react";
import { ChevronDown, ChevronUp, X } from "lucide-react";
import { MAX_MATCHES, type FindOptions } from "./findMatches";
import { formatNumber, t, useTranslation } from "../../../../i18n";

export interface FindBarProps {
  query: string;
  options: FindOptions;
  count: number;
  current: number; // index of the current match, -1 when none
  searching: boolean;
  onQuery: (query: string) => void;
  onOptions: (options: FindOptions) => void;
  onStep: (delta: 1 | -1) => void;
  onClose: () => void;
}

function countText(count: number, current: number, searching: boolean, query: string): string {
  if (!query) return "";
  if (searching && count === 0) return t("response.find.searching");
  if (count === 0) return t("response.find.none");
  const total = count >= MAX_MATCHES ? `${formatNumber(MAX_MATCHES)}+` : formatNumber(count);
  return t("response.find.count", { current: formatNumber(current + 1), total });
}

const toggleClass = (on: boolean) =>
  `rounded px-1.5 py-0.5 text-xs font-semibold ${
    on
      ? "bg-blue-100 text-blue-700 dark:bg-blue-900/50 dark:text-blue-300"
      : "text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800"
  }`;

export function FindBar(props: FindBarProps) {
  const { query, options, count, current, searching } = props;
  useTranslation();
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      props.onStep(e.shiftKey ? -1 : 1);
      e.preventDefault();
    } else if (e.key === "Escape") {
      props.onClose();
      e.preventDefault();
      e.stopPropagation();
    }
  };

  return (
    <div
      role="search"
      className="flex items-center gap-2 border-b border-gray-200 bg-white px-3 py-1 dark:border-gray-800 dark:bg-gray-950"
    >
      <input
        ref={input}
        aria-label={t("response.find.label")}
        placeholder={t("response.find.label")}
        value={query}
        onChange={(e) => props.onQuery(e.target.value)}
        onKeyDown={onKeyDown}
        className="min-w-0 flex-1 rounded border border-gray-300 bg-transparent px-2 py-0.5 text-sm dark:border-gray-700"
      />
      <button
        type="button"
        aria-pressed={options.caseSensitive}
        title={t("response.find.case")}
        aria-label={t("response.find.case")}
        className={toggleClass(options.caseSensitive)}
        onClick={() => props.onOptions({ ...options, caseSensitive: !options.caseSensitive })}
      >
        Aa
      </button>
      <button
        type="button"
        aria-pressed={options.wholeWord}
        title={t("response.find.word")}
        aria-label={t("response.find.word")}
        className={toggleClass(options.wholeWord)}
        onClick={() => props.onOptions({ ...options, wholeWord: !options.wholeWord })}
      >
        ab
      </button>
      <span
        data-testid="find-count"
        aria-live="polite"
        className="min-w-20 text-right text-xs text-gray-500 tabular-nums dark:text-gray-400"
      >
        {countText(count, current, searching, query)}
      </span>
      <button
        type="button"
        aria-label={t("response.find.previous")}
        title={t("response.find.previousKey")}
        disabled={count === 0}
        onClick={() => props.onStep(-1)}
        className="text-gray-500 disabled:opacity-40 dark:text-gray-400"
      >
        <ChevronUp size={16} />
      </button>
      <button
        type="button"
        aria-label={t("response.find.next")}
        title={t("response.find.nextKey")}
        disabled={count === 0}
        onClick={() => props.onStep(1)}
        className="text-gray-500 disabled:opacity-40 dark:text-gray-400"
      >
        <ChevronDown size={16} />
      </button>
      <button
        type="button"
        aria-label={t("response.find.close")}
        title={t("response.find.closeKey")}
        onClick={props.onClose}
        className="text-gray-500 dark:text-gray-400"
      >
        <X size={16} />
      </button>
    </div>
  );
}
