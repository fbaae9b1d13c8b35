import type { RedirectHop } from "../../../../types/request";
import { useTranslation } from "../../../../i18n";

export function RedirectsTab({ hops }: { hops: RedirectHop[] }) {
  const { t } = useTranslation();
  return (
    <ol className="space-y-1 p-3 font-mono text-xs" aria-label={t("response.redirectsFollowed")}>
      {hops.map((hop, i) => (
        <li key={i} className="flex gap-3">
          <span className="font-semibold text-amber-700 dark:text-amber-400">{hop.status}</span>
          <span className="break-all">{hop.url}</span>
        </li>
      ))}
    </ol>
  );
}
