import { useId, useMemo } from "react";
import {
  commonHeaderNames,
  headerRowProblem,
  type HeaderRow,
  isBlankHeader,
  withTrailingBlank,
} from "../../../services/requestParts/headers";
import { dropRow, patchRow } from "./keyValueRows";
import { CellInput, KeyValueRow, KeyValueTable } from "./KeyValueTable";
import { useTranslation } from "../../../i18n";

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
    onUpdate(withTrailingBlank(patchRow(shown, id, change)));
  const columns = [
    { label: t("workspace.table.name"), className: "w-1/3" },
    { label: t("workspace.table.value") },
  ];

  return (
    <>
      <datalist id={listId}>
        {commonHeaderNames.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      <KeyValueTable columns={columns}>
        {shown.map((row, index) => {
          const problem = headerRowProblem(row);
          return (
            <KeyValueRow
              key={row.id}
              trailing={index === shown.length - 1 && isBlankHeader(row)}
              tickLabel={t("workspace.table.enabled")}
              active={row.is_active === 1}
              onActive={(active) => edit(row.id, { is_active: active ? 1 : 0 })}
              deleteLabel={t("workspace.headers.delete")}
              onDelete={() => onUpdate(withTrailingBlank(dropRow(shown, row.id)))}
              alignTop
            >
              <td>
                <CellInput
                  label={t("workspace.headers.name")}
                  placeholder={t("workspace.table.name")}
                  aria-invalid={problem ? true : undefined}
                  list={listId}
                  value={row.key}
                  onChange={(value) => edit(row.id, { key: value })}
                />
                {problem && (
                  <p role="note" className="px-2 text-xs text-red-600 dark:text-red-400">
                    {problem}
                  </p>
                )}
              </td>
              <td className="align-top">
                <CellInput
                  label={t("workspace.headers.value")}
                  placeholder={t("workspace.table.value")}
                  value={row.value}
                  onChange={(value) => edit(row.id, { value })}
                />
              </td>
            </KeyValueRow>
          );
        })}
      </KeyValueTable>
    </>
  );
}
