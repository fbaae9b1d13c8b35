// Editors of the body types beyond None and JSON. Each works on the raw_data text of its type.
import { useMemo } from "react";
import { FileUp } from "lucide-react";
import { toast } from "../../Toasts";
import { chooseFile } from "../../../services/fileDialog";
import {
  type FormField,
  isBlankField,
  parseBinaryPath,
  parseFormFields,
  parseTextBody,
  serialiseBinaryPath,
  serialiseFormFields,
  serialiseTextBody,
  textContentTypes,
  withTrailingBlankField,
} from "../../../services/requestParts/bodies";
import { t, useTranslation } from "../../../i18n";
import { cellInput, dropRow, patchRow } from "./keyValueRows";
import { CellInput, KeyValueRow, KeyValueTable } from "./KeyValueTable";

async function pickFile(): Promise<string | null> {
  try {
    return await chooseFile("open");
  } catch (error) {
    console.error("Failed to open the file dialog:", error);
    toast.error(t("workspace.body.dialogFailed"));
    return null;
  }
}

const baseName = (path: string) => path.slice(path.lastIndexOf("/") + 1);

export function TextBodyPanel({ raw, onChange }: { raw: string; onChange: (raw: string) => void }) {
  const { t } = useTranslation();
  const body = parseTextBody(raw);
  return (
    <div className="space-y-2">
      <label className="flex items-center gap-2 text-xs text-gray-500 dark:text-gray-400">
        {t("workspace.body.contentType")}
        <input
          aria-label={t("workspace.body.contentType")}
          list="text-content-types"
          className="w-64 rounded border border-gray-300 bg-transparent px-2 py-1 text-sm text-gray-900 dark:border-gray-700 dark:text-gray-100"
          value={body.content_type}
          onChange={(e) => onChange(serialiseTextBody({ ...body, content_type: e.target.value }))}
        />
        <datalist id="text-content-types">
          {textContentTypes.map((type) => (
            <option key={type} value={type} />
          ))}
        </datalist>
      </label>
      <textarea
        aria-label={t("workspace.body.raw")}
        placeholder={t("workspace.body.rawPlaceholder")}
        spellCheck={false}
        value={body.text}
        onChange={(e) => onChange(serialiseTextBody({ ...body, text: e.target.value }))}
        className="editor-text wrap-text h-64 w-full resize-none rounded-lg border border-gray-300 p-2 font-mono outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-900 dark:text-gray-100"
      />
    </div>
  );
}

/** Key/value rows for Form URL-encoded, and name plus text or file for Multipart form. */
export function FormFieldsTable({
  raw,
  onChange,
  files,
}: {
  raw: string;
  onChange: (raw: string) => void;
  files: boolean;
}) {
  const { t } = useTranslation();
  const rows = useMemo(() => withTrailingBlankField(parseFormFields(raw)), [raw]);
  const write = (next: FormField[]) => onChange(serialiseFormFields(withTrailingBlankField(next)));
  const edit = (id: string, change: Partial<FormField>) => write(patchRow(rows, id, change));
  const choose = async (id: string) => {
    const path = await pickFile();
    if (path) edit(id, { kind: "file", file: path });
  };

  return (
    <KeyValueTable>
      {rows.map((row, index) => (
        <KeyValueRow
          key={row.id}
          trailing={index === rows.length - 1 && isBlankField(row) && row.kind === "text"}
          tickLabel={t("workspace.table.enabled")}
          active={row.enabled}
          onActive={(enabled) => edit(row.id, { enabled })}
          deleteLabel={t("workspace.body.deleteField")}
          onDelete={() => write(dropRow(rows, row.id))}
        >
          <td className="w-1/3">
            <CellInput
              label={t("workspace.body.fieldName")}
              placeholder={t("workspace.table.name")}
              value={row.name}
              onChange={(value) => edit(row.id, { name: value })}
            />
          </td>
          {files && (
            <td className="w-24">
              <select
                aria-label={t("workspace.body.fieldKind")}
                className={cellInput}
                value={row.kind}
                onChange={(e) =>
                  edit(
                    row.id,
                    e.target.value === "file" ? { kind: "file" } : { kind: "text", file: null },
                  )
                }
              >
                <option value="text">{t("workspace.body.kindText")}</option>
                <option value="file">{t("workspace.body.kindFile")}</option>
              </select>
            </td>
          )}
          <td>
            {row.kind === "file" ? (
              <span className="flex items-center gap-2">
                <button
                  type="button"
                  onClick={() => void choose(row.id)}
                  className="flex items-center gap-1 rounded border border-gray-300 px-2 py-0.5 text-xs dark:border-gray-700 dark:text-gray-200"
                >
                  <FileUp size={14} aria-hidden="true" /> {t("workspace.body.chooseFile")}
                </button>
                <span
                  className="truncate text-xs text-gray-600 dark:text-gray-300"
                  title={row.file ?? ""}
                >
                  {row.file ? baseName(row.file) : t("workspace.body.noFile")}
                </span>
              </span>
            ) : (
              <CellInput
                label={t("workspace.body.fieldValue")}
                placeholder={t("workspace.table.value")}
                value={row.value}
                onChange={(value) => edit(row.id, { value })}
              />
            )}
          </td>
        </KeyValueRow>
      ))}
    </KeyValueTable>
  );
}

export function BinaryFilePanel({
  raw,
  onChange,
}: {
  raw: string;
  onChange: (raw: string) => void;
}) {
  const { t } = useTranslation();
  const path = parseBinaryPath(raw);
  const choose = async () => {
    const chosen = await pickFile();
    if (chosen) onChange(serialiseBinaryPath(chosen));
  };
  return (
    <div className="flex items-center gap-3">
      <button
        type="button"
        onClick={() => void choose()}
        className="flex items-center gap-1 rounded border border-gray-300 px-3 py-1 text-sm dark:border-gray-700 dark:text-gray-200"
      >
        <FileUp size={16} aria-hidden="true" /> {t("workspace.body.chooseFile")}
      </button>
      <span className="truncate text-sm text-gray-600 dark:text-gray-300" title={path ?? ""}>
        {path ?? t("workspace.body.noFile")}
      </span>
    </div>
  );
}
