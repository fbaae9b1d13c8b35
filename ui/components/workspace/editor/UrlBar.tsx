import { Play, Save, X } from "lucide-react";
import { SelectDropdown, type SelectOption } from "../../SelectDropdown";
import { methodColors } from "../../../services/methodColors";
import { VariableInput } from "../environments/VariableInput";
import { useTranslation } from "../../../i18n";

export const methodOptions: readonly SelectOption[] = Object.entries(methodColors).map(
  ([method, color]) => ({ label: method, value: method, color }),
);

export interface UrlBarProps {
  /** Whose environment colours the URL's variables. */
  projectId?: string;
  method: string;
  url: string;
  isLoading: boolean;
  isDirty: boolean;
  handleSend: () => void;
  /** While a send is in flight the Send button becomes Cancel. */
  handleCancel?: () => void;
  handleSave: () => void;
  handleMethodChange: (method: string) => void;
  handleUrlChange: (text: string) => void;
  /** The field shows its canonical text again once it loses the focus. */
  handleUrlBlur?: () => void;
  /** Given the pasted text first; true when it took the paste (a cURL command). */
  handleUrlPaste?: (text: string) => boolean;
}

export function UrlBar({
  projectId,
  method,
  url,
  isLoading,
  isDirty,
  handleSend,
  handleCancel,
  handleSave,
  handleMethodChange,
  handleUrlChange,
  handleUrlBlur,
  handleUrlPaste,
}: UrlBarProps) {
  const { t } = useTranslation();
  return (
    <div className="flex items-center gap-2 border-b border-gray-200 p-4 dark:border-gray-800">
      <div className="flex min-w-0 flex-1 items-center rounded-lg border border-transparent bg-gray-100 focus-within:border-blue-500 focus-within:bg-white dark:bg-gray-800 dark:focus-within:bg-gray-950">
        <SelectDropdown
          value={method}
          onChange={handleMethodChange}
          options={methodOptions}
          ariaLabel={t("workspace.url.method")}
          className="w-28 min-w-[120px] shrink-0 text-sm font-bold"
        />
        <div className="h-6 w-px bg-gray-300 dark:bg-gray-600" />
        <VariableInput
          projectId={projectId}
          type="text"
          aria-label={t("workspace.url.label")}
          value={url}
          onChange={(e) => handleUrlChange(e.target.value)}
          onBlur={handleUrlBlur}
          onPaste={(e) => {
            if (handleUrlPaste?.(e.clipboardData.getData("text/plain"))) e.preventDefault();
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter" && !isLoading) handleSend();
          }}
          placeholder={t("workspace.url.placeholder")}
          spellCheck={false}
          className="min-w-0 flex-1 bg-transparent px-3 py-2 text-sm text-gray-900 outline-none dark:text-gray-100"
        />
      </div>
      {isLoading && handleCancel ? (
        <button
          type="button"
          onClick={handleCancel}
          className="flex items-center gap-1 rounded-lg bg-gray-600 px-4 py-2 text-sm font-bold text-white hover:bg-gray-700 active:scale-95"
        >
          <X size={16} aria-hidden="true" /> {t("common.cancel")}
        </button>
      ) : (
        <button
          type="button"
          onClick={handleSend}
          disabled={isLoading}
          className="flex items-center gap-1 rounded-lg bg-[#0E61B1] px-4 py-2 text-sm font-bold text-white hover:bg-[#0b4f91] active:scale-95 disabled:cursor-not-allowed disabled:opacity-50"
        >
          <Play size={16} fill="currentColor" />{" "}
          {isLoading ? t("workspace.url.sending") : t("workspace.url.send")}
        </button>
      )}
      <button
        type="button"
        title={t("workspace.url.save")}
        aria-label={t("workspace.url.save")}
        data-dirty={isDirty ? "true" : "false"}
        onClick={handleSave}
        className={`relative rounded-lg p-2 ${
          isDirty
            ? "text-orange-500 hover:bg-orange-50 dark:hover:bg-orange-950"
            : "text-gray-500 hover:text-[#0E61B1] dark:text-gray-400"
        }`}
      >
        <Save size={20} />
        {isDirty && (
          <span className="absolute top-1 right-1 flex h-2 w-2">
            <span className="absolute inline-flex h-full w-full animate-ping rounded-full bg-orange-400 opacity-75" />
            <span className="relative inline-flex h-2 w-2 rounded-full bg-orange-500" />
          </span>
        )}
      </button>
    </div>
  );
}
