import { useMemo } from "react";
import { Trash2 } from "lucide-react";
import type { ParamEntry } from "../../../types/request";
import { deleteRow, editRow, withTrailingBlank, type RowField } from "./paramRows";
import { useTranslation } from "../../../i18n";

export interface ParamsTableProps {
  params: readonly ParamEntry[];
  onUpdate: (rows: ParamEntry[]) => void;
}

const cellInput =
  "w-full rounded border border-transparent bg-transparent px-2 py-1 text-sm text-gray-900 outline-none focus:border-gray-300 dark:text-gray-100 dark:focus:border-gray-600";

export function ParamsTable({ params, onUpdate }: ParamsTableProps) {
  const { t } = useTranslation();
  const rows = useMemo(() => withTrailingBlank(params), [params]);
  const edit = (id: string, field: RowField, value: string | number) =>
    onUpdate(editRow(rows, id, field, value));

  return (
    <table className="w-full border-collapse text-sm">
      <thead>
        <tr className="border-b border-gray-200 text-left text-xs font-semibold text-gray-500 dark:border-gray-800 dark:text-gray-400">
          <th className="w-8" />
          <th className="w-1/3 px-2 py-1">{t("workspace.table.key")}</th>
          <th className="w-1/3 px-2 py-1">{t("workspace.table.value")}</th>
          <th className="px-2 py-1">{t("workspace.table.description")}</th>
          <th className="w-8" />
        </tr>
      </thead>
      <tbody>
        {rows.map((row, index) => {
          const last = index === rows.length - 1;
          return (
            <tr key={row.id} className="group border-b border-gray-100 dark:border-gray-800">
              <td className="px-1 text-center">
                {!last && (
                  <input
                    type="checkbox"
                    aria-label={t("workspace.table.active")}
                    checked={row.is_active === 1}
                    onChange={(e) => edit(row.id, "is_active", e.target.checked ? 1 : 0)}
                  />
                )}
              </td>
              <td>
                <input
                  aria-label={t("workspace.table.key")}
                  placeholder={t("workspace.table.key")}
                  className={cellInput}
                  value={row.key}
                  onChange={(e) => edit(row.id, "key", e.target.value)}
                />
              </td>
              <td>
                <input
                  aria-label={t("workspace.table.value")}
                  placeholder={t("workspace.table.value")}
                  className={cellInput}
                  value={row.value}
                  onChange={(e) => edit(row.id, "value", e.target.value)}
                />
              </td>
              <td>
                <input
                  aria-label={t("workspace.table.description")}
                  placeholder={t("workspace.table.description")}
                  className={cellInput}
                  value={row.description ?? ""}
                  onChange={(e) => edit(row.id, "description", e.target.value)}
                />
              </td>
              <td className="px-1 text-center">
                {!last && (
                  <button
                    type="button"
                    aria-label={t("workspace.params.delete")}
                    onClick={() => onUpdate(deleteRow(rows, row.id))}
                    className="rounded text-gray-400 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:text-red-500 focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none"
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
  );
}
