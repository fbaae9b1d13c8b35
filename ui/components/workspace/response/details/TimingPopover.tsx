import { useEffect, useRef, useState } from "react";
import { Timer } from "lucide-react";
import type { ResponseTimings } from "../../../../types/request";
import { PHASES, Waterfall } from "./Waterfall";
import { useTranslation } from "../../../../i18n";

/** A small bar of the phases beside the status; the button opens the waterfall with figures. */
export function TimingPopover({ timings }: { timings: ResponseTimings }) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    if (!open) return undefined;
    const away = (e: MouseEvent) => {
      if (!ref.current?.contains(e.target as Node)) setOpen(false);
    };
    const escape = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOpen(false);
    };
    document.addEventListener("mousedown", away);
    document.addEventListener("keydown", escape);
    return () => {
      document.removeEventListener("mousedown", away);
      document.removeEventListener("keydown", escape);
    };
  }, [open]);
  const total = Math.max(timings.total, 0.001);
  const { t } = useTranslation();
  return (
    <span ref={ref} className="relative">
      <button
        type="button"
        aria-label={t("response.timing.details")}
        aria-expanded={open}
        title={t("response.timing.details")}
        onClick={() => setOpen((v) => !v)}
        className="flex items-center gap-1 text-gray-500 hover:text-blue-600 dark:text-gray-400"
      >
        <Timer size={14} />
        <span
          aria-hidden="true"
          className="flex h-2 w-16 overflow-hidden rounded bg-gray-200 dark:bg-gray-700"
        >
          {PHASES.map(({ key, colour }) => (
            <span
              key={key}
              className={colour}
              style={{ width: `${(timings[key] / total) * 100}%` }}
            />
          ))}
        </span>
      </button>
      {open && (
        <div
          role="dialog"
          aria-label={t("response.tabs.Timing")}
          className="absolute top-6 right-0 z-40 w-96 rounded-md border border-gray-200 bg-white p-3 font-sans shadow-lg dark:border-gray-700 dark:bg-gray-900"
        >
          <Waterfall timings={timings} />
        </div>
      )}
    </span>
  );
}
