import { useState } from "react";
import { TriangleAlert } from "lucide-react";
import { Trans, useTranslation } from "../../i18n";
import { DialogFrame } from "./DialogFrame";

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
  const [isDeleting, setIsDeleting] = useState(false);
  const { t } = useTranslation();

  if (!isOpen) return null;

  const handleConfirm = async () => {
    setIsDeleting(true);
    try {
      await onConfirm();
    } catch (error) {
      console.error("Error deleting project:", error);
    } finally {
      setIsDeleting(false);
      onClose();
    }
  };

  return (
    <DialogFrame
      headerGap="md"
      onClose={onClose}
      title={
        <>
          <TriangleAlert aria-hidden="true" className="size-6 text-red-500" />
          {t("home.remove.title")}
        </>
      }
    >
      <p className="mb-4 max-h-40 overflow-y-auto break-words text-gray-600 [overflow-wrap:anywhere] dark:text-gray-300">
        <Trans
          i18nKey="home.remove.question"
          values={{ name: projectName }}
          components={{ strong: <strong /> }}
        />
      </p>
      <div className="mb-6 rounded-xl bg-red-50 p-3 text-sm text-red-800 dark:bg-red-900/30 dark:text-red-300">
        {t("home.remove.cannotUndo")}
      </div>
      <div className="flex justify-end gap-3">
        <button
          type="button"
          onClick={onClose}
          disabled={isDeleting}
          className="rounded-xl px-4 py-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-50 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          {t("common.cancel")}
        </button>
        <button
          type="button"
          onClick={handleConfirm}
          disabled={isDeleting}
          className="rounded-xl bg-red-600 px-4 py-2 font-medium text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50"
        >
          {isDeleting ? t("home.remove.deleting") : t("home.remove.submit")}
        </button>
      </div>
    </DialogFrame>
  );
}
