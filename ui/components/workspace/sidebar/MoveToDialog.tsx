import { useMemo, useState } from "react";
import { DialogFrame } from "../../dialog/DialogFrame";
import { canMoveInto, folderPath } from "../../../services/folders/folderTree";
import type { Folder, TreeItemRef } from "../../../services/folders/folderTypes";
import { DialogActions } from "../../dialog/DialogActions";
import { useTranslation } from "../../../i18n";

export interface MoveToDialogProps {
  name: string;
  item: TreeItemRef;
  folders: readonly Folder[];
  current: string | null;
  onClose: () => void;
  onMove: (target: string | null) => Promise<void>;
}

const ROOT = "";

/** Picks a destination folder (or the project's root) by its path. */
export function MoveToDialog({ name, item, folders, current, onClose, onMove }: MoveToDialogProps) {
  const [target, setTarget] = useState(current ?? ROOT);
  const { t } = useTranslation();
  const choices = useMemo(
    () =>
      folders
        .filter((f) => canMoveInto(folders, item, f.id))
        .map((f) => ({ id: f.id, path: folderPath(folders, f.id) }))
        .sort((a, b) => a.path.localeCompare(b.path)),
    [folders, item],
  );

  return (
    <DialogFrame title={t("sidebar.move.title", { name })} onClose={onClose} headerGap="md">
      <form
        className="space-y-4"
        onSubmit={async (event) => {
          event.preventDefault();
          try {
            await onMove(target === ROOT ? null : target);
            onClose();
          } catch {
            // Shown by the caller; the dialog stays for another choice.
          }
        }}
      >
        <select
          aria-label={t("sidebar.move.destination")}
          value={target}
          onChange={(e) => setTarget(e.target.value)}
          className="w-full rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100"
        >
          <option value={ROOT}>{t("sidebar.move.root")}</option>
          {choices.map((c) => (
            <option key={c.id} value={c.id}>
              {c.path}
            </option>
          ))}
        </select>
        <DialogActions onCancel={onClose} submitLabel={t("sidebar.move.submit")} />
      </form>
    </DialogFrame>
  );
}
