import type { ImportSummary } from "../../services/interchange/ProjectExchangeController";
import { Trans, useTranslation } from "../../i18n";
import { DialogFrame } from "../dialog/DialogFrame";

export interface ImportFinishedDialogProps {
  summary: ImportSummary;
  onClose: () => void;
}

/** What an import created, and each thing it left out with the reason. */
export function ImportFinishedDialog({ summary, onClose }: ImportFinishedDialogProps) {
  const { counts, skipped } = summary;
  const { t } = useTranslation();
  return (
    <DialogFrame title={t("home.imported.title")} onClose={onClose} headerGap="md">
      <p className="text-sm text-gray-700 dark:text-gray-200">
        <Trans
          i18nKey={
            summary.source === "folder"
              ? "home.imported.createdFromFolder"
              : "home.imported.created"
          }
          values={{
            name: summary.projectName,
            format: summary.format,
            requests: t("home.imported.requests", { count: counts.requests }),
            folders: t("home.imported.folders", { count: counts.folders }),
            environments: t("home.imported.environments", { count: counts.environments }),
          }}
          components={{ strong: <strong /> }}
        />
      </p>
      {skipped.length > 0 && (
        <section aria-labelledby="import-skipped" className="mt-4">
          <h3 id="import-skipped" className="text-sm font-semibold text-gray-900 dark:text-white">
            {t("home.imported.skipped", { count: skipped.length })}
          </h3>
          <ul className="mt-2 max-h-60 list-disc overflow-y-auto pl-5 text-sm text-gray-600 dark:text-gray-300">
            {skipped.map((entry, i) => (
              <li key={i}>
                {t("home.imported.skippedItem", { item: entry.item, reason: entry.reason })}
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
          {t("common.ok")}
        </button>
      </div>
    </DialogFrame>
  );
}
