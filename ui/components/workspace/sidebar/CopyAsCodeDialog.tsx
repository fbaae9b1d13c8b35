import { DialogFrame } from "../../dialog/DialogFrame";
import { snippetTargets } from "../../../services/snippets/targets";
import type { SnippetTarget } from "../../../services/snippets/common";
import { useTranslation } from "../../../i18n";

export interface CopyAsCodeDialogProps {
  name: string;
  onClose: () => void;
  onCopy: (target: SnippetTarget) => void;
}

/** The choice of language for "Copy as code"; choosing one copies and closes. */
export function CopyAsCodeDialog({ name, onClose, onCopy }: CopyAsCodeDialogProps) {
  const { t } = useTranslation();
  return (
    <DialogFrame title={t("sidebar.menu.copyAsCode")} onClose={onClose} headerGap="md">
      <p className="mb-3 truncate text-sm text-gray-600 dark:text-gray-300">{name}</p>
      <div className="grid grid-cols-2 gap-2">
        {snippetTargets.map((target, i) => (
          <button
            key={target.label}
            type="button"
            autoFocus={i === 0}
            onClick={() => {
              onCopy(target);
              onClose();
            }}
            className="rounded-lg border border-gray-300 px-3 py-2 text-sm text-gray-800 hover:border-[#0E61B1] hover:bg-blue-50 focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none dark:border-gray-600 dark:text-gray-100 dark:hover:bg-gray-700"
          >
            {target.label}
          </button>
        ))}
      </div>
    </DialogFrame>
  );
}
