import { useEffect, useRef, useState, type ReactNode } from "react";
import { DialogFrame } from "./DialogFrame";
import { useTranslation } from "../../i18n";

export interface ConfirmDialogProps {
  title: ReactNode;
  children: ReactNode;
  confirmLabel: string;
  /** Shown on the confirm button while the answer runs. */
  busyLabel?: string;
  onClose: () => void;
  onConfirm: () => Promise<void>;
}

/** A yes-or-no question before something that cannot be undone. */
export function ConfirmDialog({
  title,
  children,
  confirmLabel,
  busyLabel,
  onClose,
  onConfirm,
}: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const { t } = useTranslation();
  const cancel = useRef<HTMLButtonElement>(null);
  useEffect(() => cancel.current?.focus(), []);

  const confirm = async () => {
    setBusy(true);
    try {
      await onConfirm();
    } catch {
      // The caller has shown the failure.
    } finally {
      setBusy(false);
      onClose();
    }
  };

  return (
    <DialogFrame title={title} onClose={onClose} headerGap="md">
      <div className="mb-6 text-sm break-words text-gray-600 [overflow-wrap:anywhere] dark:text-gray-300">
        {children}
      </div>
      <div className="flex justify-end gap-2">
        <button
          ref={cancel}
          type="button"
          onClick={onClose}
          disabled={busy}
          className="rounded-lg px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 disabled:opacity-50 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          {t("common.cancel")}
        </button>
        <button
          type="button"
          onClick={confirm}
          disabled={busy}
          className="rounded-lg bg-red-600 px-4 py-2 text-sm font-medium text-white hover:bg-red-700 disabled:opacity-50"
        >
          {busy && busyLabel ? busyLabel : confirmLabel}
        </button>
      </div>
    </DialogFrame>
  );
}
