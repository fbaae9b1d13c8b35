import { useTranslation } from "../../i18n";

/** The footer of a dialog form: Cancel, then the button that submits the form. */
export function DialogActions({
  onCancel,
  submitLabel,
  disabled = false,
  className = "",
}: {
  onCancel: () => void;
  submitLabel: string;
  disabled?: boolean;
  className?: string;
}) {
  const { t } = useTranslation();
  return (
    <div className={`flex justify-end gap-2 ${className}`}>
      <button
        type="button"
        onClick={onCancel}
        className="rounded-lg px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
      >
        {t("common.cancel")}
      </button>
      <button
        type="submit"
        disabled={disabled}
        className="rounded-lg bg-[#0E61B1] px-4 py-2 text-sm font-medium text-white hover:bg-[#0b4f91] disabled:cursor-not-allowed disabled:opacity-50"
      >
        {submitLabel}
      </button>
    </div>
  );
}
