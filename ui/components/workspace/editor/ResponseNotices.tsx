import { useTranslation } from "../../../i18n";

/** Notes about the last send, shown above the response: a cancel, or TLS checks turned off. */
export function ResponseNotices({
  notice,
  unverified,
}: {
  notice: string | null;
  unverified: boolean;
}) {
  const { t } = useTranslation();
  if (!notice && !unverified) return null;
  return (
    <div className="shrink-0 space-y-1 px-4 py-1 text-xs">
      {notice && (
        <p role="status" className="text-gray-600 dark:text-gray-300">
          {notice}
        </p>
      )}
      {unverified && (
        <p
          role="note"
          className="rounded bg-amber-100 px-2 py-1 text-amber-900 dark:bg-amber-900/40 dark:text-amber-200"
        >
          {t("workspace.unverified")}
        </p>
      )}
    </div>
  );
}
