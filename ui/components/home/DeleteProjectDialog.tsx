import { TriangleAlert } from "lucide-react";
import { Trans, useTranslation } from "../../i18n";
import { ConfirmDialog } from "../dialog/ConfirmDialog";

export interface DeleteProjectDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => Promise<void>;
  projectName: string;
}

export function DeleteProjectDialog({
  isOpen,
  onClose,
  onConfirm,
  projectName,
}: DeleteProjectDialogProps) {
  const { t } = useTranslation();

  if (!isOpen) return null;

  return (
    <ConfirmDialog
      onClose={onClose}
      onConfirm={() =>
        onConfirm().catch((error: unknown) => console.error("Error deleting project:", error))
      }
      confirmLabel={t("home.remove.submit")}
      busyLabel={t("home.remove.deleting")}
      title={
        <>
          <TriangleAlert aria-hidden="true" className="size-6 text-red-500" />
          {t("home.remove.title")}
        </>
      }
    >
      <p className="mb-4 max-h-40 overflow-y-auto text-base">
        <Trans
          i18nKey="home.remove.question"
          values={{ name: projectName }}
          components={{ strong: <strong /> }}
        />
      </p>
      <div className="rounded-xl bg-red-50 p-3 text-sm text-red-800 dark:bg-red-900/30 dark:text-red-300">
        {t("home.remove.cannotUndo")}
      </div>
    </ConfirmDialog>
  );
}
