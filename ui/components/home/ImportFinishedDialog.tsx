import type { ImportSummary } from "../../services/interchange/ProjectExchangeController";
import { DialogFrame } from "./DialogFrame";

export interface ImportFinishedDialogProps {
  summary: ImportSummary;
  onClose: () => void;
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** What an import created, and each thing it left out with the reason. */
export function ImportFinishedDialog({ summary, onClose }: ImportFinishedDialogProps) {
  const { counts, skipped } = summary;
  return (
    <DialogFrame title="Import finished" onClose={onClose} headerGap="md">
      <p className="text-sm text-gray-700 dark:text-gray-200">
        Created the project <strong>{summary.projectName}</strong> from the {summary.format} file:{" "}
        {plural(counts.requests, "request", "requests")},{" "}
        {plural(counts.folders, "folder", "folders")} and{" "}
        {plural(counts.environments, "environment", "environments")}.
      </p>
      {skipped.length > 0 && (
        <section aria-labelledby="import-skipped" className="mt-4">
          <h3 id="import-skipped" className="text-sm font-semibold text-gray-900 dark:text-white">
            Skipped ({skipped.length})
          </h3>
          <ul className="mt-2 max-h-60 list-disc overflow-y-auto pl-5 text-sm text-gray-600 dark:text-gray-300">
            {skipped.map((entry, i) => (
              <li key={i}>
                {entry.item}: {entry.reason}
              </li>
            ))}
          </ul>
        </section>
      )}
      <div className="mt-6 flex justify-end">
        <button
          type="button"
          onClick={onClose}
          className="rounded-lg bg-[#0E61B1] px-4 py-2 text-sm font-medium text-white hover:bg-[#0b4f91]"
        >
          OK
        </button>
      </div>
    </DialogFrame>
  );
}
