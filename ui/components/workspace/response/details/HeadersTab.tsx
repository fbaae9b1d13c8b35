import { Copy } from "lucide-react";
import type { HttpResponse } from "../../../../types/request";
import { useTranslation } from "../../../../i18n";

/** The header fields in received order; older records only have the name-to-value map. */
export function headerPairs(response: HttpResponse): [string, string][] {
  return response.header_list ?? Object.entries(response.headers);
}

export function headersText(pairs: [string, string][]): string {
  return pairs.map(([name, value]) => `${name}: ${value}`).join("\n");
}

export function HeadersTab({
  response,
  onCopy,
}: {
  response: HttpResponse;
  onCopy: (text: string, what: string) => void;
}) {
  const pairs = headerPairs(response);
  const { t } = useTranslation();
  return (
    <div className="p-3 text-xs">
      <div className="mb-2 flex items-center justify-between">
        <span data-testid="header-count" className="text-gray-500 dark:text-gray-400">
          {t("response.headers.count", { count: pairs.length })}
        </span>
        <button
          type="button"
          onClick={() => onCopy(headersText(pairs), t("response.copyWhat.headers"))}
          className="text-gray-600 hover:text-blue-600 dark:text-gray-300"
        >
          {t("response.headers.copyAll")}
        </button>
      </div>
      <table className="w-full border-collapse font-mono" aria-label={t("response.headers.label")}>
        <thead className="sr-only">
          <tr>
            <th>{t("workspace.table.name")}</th>
            <th>{t("workspace.table.value")}</th>
            <th>{t("response.headers.copy")}</th>
          </tr>
        </thead>
        <tbody>
          {pairs.map(([name, value], i) => (
            <tr key={i} className="group border-b border-gray-100 align-top dark:border-gray-800">
              <td className="py-1 pr-4 font-semibold whitespace-nowrap text-purple-700 dark:text-purple-300">
                {name}
              </td>
              <td className="w-full py-1 break-all">{value}</td>
              <td className="py-1 pl-2">
                <button
                  type="button"
                  aria-label={t("response.headers.copyValueOf", { name })}
                  title={t("response.tree.copy-value")}
                  onClick={() => onCopy(value, t("response.copyWhat.value"))}
                  className="text-gray-400 opacity-60 group-hover:opacity-100 hover:text-blue-600 focus-visible:opacity-100"
                >
                  <Copy size={12} />
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
