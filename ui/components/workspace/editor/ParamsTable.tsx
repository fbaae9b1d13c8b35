import { useMemo } from "react";
import type { ParamEntry } from "../../../types/request";
import { withTrailingBlank } from "./paramRows";
import { dropRow, patchRow } from "./keyValueRows";
import { CellInput, KeyValueRow, KeyValueTable } from "./KeyValueTable";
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
            <CellInput
              label={t("workspace.table.key")}
              value={row.key}
              onChange={(value) => edit(row.id, { key: value })}
            />
          </td>
          <td>
            <CellInput
              label={t("workspace.table.value")}
              value={row.value}
              onChange={(value) => edit(row.id, { value })}
            />
          </td>
          <td>
            <CellInput
              label={t("workspace.table.description")}
              value={row.description ?? ""}
              onChange={(value) => edit(row.id, { description: value })}
            />
          </td>
        </KeyValueRow>
      ))}
    </KeyValueTable>
  );
}
