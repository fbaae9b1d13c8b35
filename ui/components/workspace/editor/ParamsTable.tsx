import { useMemo } from "react";
import type { ParamEntry } from "../../../types/request";
import { withTrailingBlank } from "./paramRows";
import { cellInput, dropRow, patchRow } from "./keyValueRows";
import { KeyValueRow, KeyValueTable } from "./KeyValueTable";
import { useTranslation } from "../../../i18n";

export interface ParamsTableProps {
  params: readonly ParamEntry[];
  onUpdate: (rows: ParamEntry[]) => void;
}

export function ParamsTable({ params, onUpdate }: ParamsTableProps) {
  const { t } = useTranslation();
  const rows = useMemo(() => withTrailingBlank(params), [params]);
  const edit = (id: string, change: Partial<ParamEntry>) =>
    onUpdate(withTrailingBlank(patchRow(rows, id, change)));
  const columns = [
    { label: t("workspace.table.key"), className: "w-1/3" },
    { label: t("workspace.table.value"), className: "w-1/3" },
    { label: t("workspace.table.description") },
  ];

  return (
    <KeyValueTable columns={columns}>
      {rows.map((row, index) => (
        <KeyValueRow
          key={row.id}
          trailing={index === rows.length - 1}
          tickLabel={t("workspace.table.active")}
          active={row.is_active === 1}
          onActive={(active) => edit(row.id, { is_active: active ? 1 : 0 })}
          deleteLabel={t("workspace.params.delete")}
          onDelete={() => onUpdate(withTrailingBlank(dropRow(rows, row.id)))}
        >
          <td>
            <input
              aria-label={t("workspace.table.key")}
              placeholder={t("workspace.table.key")}
              className={cellInput}
              value={row.key}
              onChange={(e) => edit(row.id, { key: e.target.value })}
            />
          </td>
          <td>
            <input
              aria-label={t("workspace.table.value")}
              placeholder={t("workspace.table.value")}
              className={cellInput}
              value={row.value}
              onChange={(e) => edit(row.id, { value: e.target.value })}
            />
          </td>
          <td>
            <input
              aria-label={t("workspace.table.description")}
              placeholder={t("workspace.table.description")}
              className={cellInput}
              value={row.description ?? ""}
              onChange={(e) => edit(row.id, { description: e.target.value })}
            />
          </td>
        </KeyValueRow>
      ))}
    </KeyValueTable>
  );
}
