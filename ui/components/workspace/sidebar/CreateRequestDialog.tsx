import { useEffect, useRef, useState, type FormEvent } from "react";
import { METHODS } from "../../../services/methodColors";
import { DialogHeader, ModalDialog } from "../../dialog/ModalDialog";
import { DialogActions } from "../../dialog/DialogActions";
import { DialogField } from "../../dialog/DialogField";
import { useTranslation } from "../../../i18n";

export interface CreateRequestDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onCreate: (name: string, method: string) => Promise<void> | void;
}

/** Kept mounted while the sidebar is, so a cancelled name and method come back on reopening. */
export function CreateRequestDialog({ isOpen, onClose, onCreate }: CreateRequestDialogProps) {
  const [name, setName] = useState("");
  const { t } = useTranslation();
  const [method, setMethod] = useState("GET");
  const [creating, setCreating] = useState(false);
  const nameRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (isOpen) nameRef.current?.focus();
  }, [isOpen]);

  if (!isOpen) return null;

  const disabled = name.trim() === "" || creating;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "" || creating) return;
    setCreating(true);
    try {
      await onCreate(name, method);
      onClose();
      setName("");
      setMethod("GET");
    } finally {
      setCreating(false);
    }
  };

  return (
    <ModalDialog
      labelledBy="create-request-title"
      panelClassName="w-full max-w-md rounded-2xl bg-white p-6 shadow-xl dark:bg-gray-800"
    >
      <DialogHeader
        id="create-request-title"
        title={t("sidebar.create.title")}
        onClose={onClose}
        titleClassName="text-lg font-bold text-gray-900 dark:text-gray-100"
        className="mb-4"
      />
      <form onSubmit={submit} className="space-y-4">
        <DialogField htmlFor="request-name" label={t("sidebar.create.name")} required>
          <input
            id="request-name"
            ref={nameRef}
            value={name}
            onChange={(e) => setName(e.target.value)}
            placeholder={t("sidebar.create.placeholder")}
            className="w-full rounded-lg border border-gray-300 px-3 py-2 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100"
          />
        </DialogField>
        <div>
          <span className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
            {t("workspace.url.method")}
          </span>
          <div
            className="grid grid-cols-4 gap-2"
            role="group"
            aria-label={t("workspace.url.method")}
          >
            {METHODS.map((m) => (
              <button
                key={m}
                type="button"
                aria-pressed={m === method}
                onClick={() => setMethod(m)}
                className={`rounded-lg border px-2 py-1.5 text-xs font-bold ${
                  m === method
                    ? "border-blue-500 bg-blue-50 text-blue-700 ring-2 ring-blue-500 dark:bg-blue-900/40 dark:text-blue-300"
                    : "border-gray-300 bg-white text-gray-600 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-900 dark:text-gray-300"
                }`}
              >
                {m}
              </button>
            ))}
          </div>
        </div>
        <DialogActions
          onCancel={onClose}
          submitLabel={creating ? t("sidebar.create.creating") : t("sidebar.create.submit")}
          disabled={disabled}
          className="pt-2"
        />
      </form>
    </ModalDialog>
  );
}
