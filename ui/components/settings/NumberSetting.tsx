// A whole-number setting typed in a field: checked as typed, stored at once when valid.
import { useEffect, useState } from "react";
import { t } from "../../i18n";
import { settingsController } from "../../services/SettingsController";
import { parseWholeNumber } from "../../services/requestParts/wholeNumber";

const row = "flex items-center justify-between gap-6";
const hint = "text-sm text-gray-500 dark:text-gray-400";
const name = "font-medium text-gray-900 dark:text-gray-100";

/** A whole-number setting typed in a field; only a valid number is stored. */
export function NumberSetting({
  label,
  description,
  settingKey,
  value,
  least = 0,
  most,
  className = "",
}: {
  label: string;
  description: string;
  settingKey: string;
  value: number;
  least?: number;
  most?: number;
  className?: string;
}) {
  const [text, setText] = useState(String(value));
  const [error, setError] = useState<string | null>(null);
  // The stored value arrives after the dialog opens; typing keeps what is typed.
  useEffect(() => {
    setText((shown) => (parseWholeNumber(shown) === value ? shown : String(value)));
  }, [value]);
  const change = (next: string) => {
    setText(next);
    const parsed = parseWholeNumber(next, most);
    if (typeof parsed !== "number") return setError(parsed.error);
    if (parsed < least) return setError(t("settings.atLeast", { least }));
    setError(null);
    void settingsController.updateSetting(settingKey, parsed);
  };
  return (
    <div className={`${row} ${className}`}>
      <div>
        <div className={name}>{label}</div>
        <p className={hint}>{description}</p>
      </div>
      <div className="text-right">
        <input
          aria-label={label}
          aria-invalid={error ? true : undefined}
          inputMode="numeric"
          value={text}
          onChange={(e) => change(e.target.value)}
          className="w-32 rounded border border-gray-300 bg-transparent px-2 py-1 text-sm text-gray-900 aria-invalid:border-red-500 dark:border-gray-700 dark:text-gray-100"
        />
        {error && <p className="text-xs text-red-600 dark:text-red-400">{error}</p>}
      </div>
    </div>
  );
}
