import { useId, useMemo } from "react";
import { Trash2 } from "lucide-react";
import {
  commonHeaderNames,
  headerRowProblem,
  type HeaderRow,
  isBlankHeader,
  withTrailingBlank,
} from "../../../services/requestParts/headers";
import { useTranslation } from "../../../i18n";

const cellInput =
  "w-full rounded border border-transparent bg-transparent px-2 py-1 text-sm text-gray-900 outline-none focus:border-gray-300 dark:text-gray-100 dark:focus:border-gray-600";

/** The Headers tab: enabled flag, name with completion, value; a trailing blank row grows the list. */
export function HeadersTable({
  rows,
  onUpdate,
}: {
  rows: readonly HeaderRow[];
  onUpdate: (rows: HeaderRow[]) => void;
}) {
  const shown = useMemo(() => withTrailingBlank(rows), [rows]);
  const { t } = useTranslation();
  const listId = useId();
  const edit = (id: string, change: Partial<HeaderRow>) =>
    onUpdate(withTrailingBlank(shown.map((r) => (r.id === id ? { ...r, ...change } : r))));
  const remove = (id: string) => onUpdate(withTrailingBlank(shown.filter((r) => r.id !== id)));

  return (
    <>
      <datalist id={listId}>
        {commonHeaderNames.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      <table className="w-full border-collapse text-sm">
        <thead>
          <tr className="border-b border-gray-200 text-left text-xs font-semibold text-gray-500 dark:border-gray-800 dark:text-gray-400">
            <th className="w-8" />
            <th className="w-1/3 px-2 py-1">{t("workspace.table.name")}</th>
            <th className="px-2 py-1">{t("workspace.table.value")}</th>
            <th className="w-8" />
          </tr>
        </thead>
        <tbody>
          {shown.map((row, index) => {
            const last = index === shown.length - 1 && isBlankHeader(row);
            const problem = headerRowProblem(row);
            return (
              <tr key={row.id} className="group border-b border-gray-100 dark:border-gray-800">
                <td className="px-1 text-center">
                  {!last && (
                    <input
                      type="checkbox"
                      aria-label={t("workspace.table.enabled")}
                      checked={row.is_active === 1}
                      onChange={(e) => edit(row.id, { is_active: e.target.checked ? 1 : 0 })}
                    />
                  )}
                </td>
                <td>
                  <input
                    aria-label={t("workspace.headers.name")}
                    aria-invalid={problem ? true : undefined}
                    placeholder={t("workspace.table.name")}
                    list={listId}
                    className={cellInput}
                    value={row.key}
                    onChange={(e) => edit(row.id, { key: e.target.value })}
                  />
                  {problem && (
                    <p role="note" className="px-2 text-xs text-red-600 dark:text-red-400">
                      {problem}
                    </p>
                  )}
                </td>
                <td className="align-top">
                  <input
                    aria-label={t("workspace.headers.value")}
                    placeholder={t("workspace.table.value")}
                    className={cellInput}
                    value={row.value}
                    onChange={(e) => edit(row.id, { value: e.target.value })}
                  />
                </td>
                <td className="px-1 text-center align-top">
                  {!last && (
                    <button
                      type="button"
                      aria-label={t("workspace.headers.delete")}
                      onClick={() => remove(row.id)}
                      className="text-gray-400 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:text-red-500"
                    >
                      <Trash2 size={14} />
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </>
  );
}
