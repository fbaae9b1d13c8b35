import { useId, useState } from "react";
import {
  type OptionDefaults,
  type RequestOptions,
  DEFAULT_MAX_REDIRECTS,
  MOST_REDIRECTS,
} from "../../../services/requestParts/options";
import { parseWholeNumber } from "../../../services/requestParts/wholeNumber";
import { useTranslation } from "../../../i18n";

const field =
  "w-full rounded border border-gray-300 bg-transparent px-2 py-1 text-sm text-gray-900 outline-none focus:border-[#0E61B1] aria-invalid:border-red-500 dark:border-gray-700 dark:text-gray-100";
const labelText = "mb-1 block text-xs font-semibold text-gray-500 dark:text-gray-400";

/** A whole number or "Use default"; anything else is refused here and never reaches the request. */
function NumberChoice({
  label,
  value,
  defaultValue,
  most,
  onChange,
}: {
  label: string;
  value: number | null;
  defaultValue: number;
  most?: number;
  onChange: (value: number | null) => void;
}) {
  const listId = useId();
  const { t } = useTranslation();
  const USE_DEFAULT = t("workspace.options.useDefault");
  const [text, setText] = useState(value === null ? "" : String(value));
  const [error, setError] = useState<string | null>(null);
  const change = (next: string) => {
    setText(next);
    if (next.trim() === "" || next === USE_DEFAULT) {
      setError(null);
      return onChange(null);
    }
    const parsed = parseWholeNumber(next, most);
    if (typeof parsed === "number") {
      setError(null);
      onChange(parsed);
    } else {
      setError(parsed.error);
    }
  };
  return (
    <label className="block">
      <span className={labelText}>{label}</span>
      <input
        aria-label={label}
        aria-invalid={error ? true : undefined}
        list={listId}
        inputMode="numeric"
        placeholder={t("workspace.options.defaultIs", { value: defaultValue })}
        className={field}
        value={text === USE_DEFAULT ? "" : text}
        onChange={(e) => change(e.target.value)}
      />
      <datalist id={listId}>
        <option value={USE_DEFAULT} />
      </datalist>
      {error && <span className="text-xs text-red-600 dark:text-red-400">{error}</span>}
    </label>
  );
}

function SwitchChoice({
  label,
  value,
  defaultValue,
  onChange,
}: {
  label: string;
  value: boolean | null;
  defaultValue: boolean;
  onChange: (value: boolean | null) => void;
}) {
  const { t } = useTranslation();
  return (
    <label className="block">
      <span className={labelText}>{label}</span>
      <select
        aria-label={label}
        className={field}
        value={value === null ? "default" : value ? "on" : "off"}
        onChange={(e) => onChange(e.target.value === "default" ? null : e.target.value === "on")}
      >
        <option value="default">
          {t("workspace.options.defaultIs", {
            value: defaultValue ? t("workspace.options.on") : t("workspace.options.off"),
          })}
        </option>
        <option value="on">{t("workspace.options.on")}</option>
        <option value="off">{t("workspace.options.off")}</option>
      </select>
    </label>
  );
}

/** The editor's Settings tab: per-request options over the defaults of the settings dialog. */
export function RequestOptionsPanel({
  options,
  defaults,
  onChange,
}: {
  options: RequestOptions;
  defaults: OptionDefaults;
  onChange: (options: RequestOptions) => void;
}) {
  const set = (change: Partial<RequestOptions>) => onChange({ ...options, ...change });
  const { t } = useTranslation();
  return (
    <div className="grid max-w-xl grid-cols-2 gap-4">
      <NumberChoice
        label={t("workspace.options.timeout")}
        value={options.timeout_ms}
        defaultValue={defaults.request_timeout}
        onChange={(timeout_ms) => set({ timeout_ms })}
      />
      <SwitchChoice
        label={t("settings.verifyTls")}
        value={options.verify_tls}
        defaultValue={defaults.ssl_verification}
        onChange={(verify_tls) => set({ verify_tls })}
      />
      <SwitchChoice
        label={t("settings.followRedirects")}
        value={options.follow_redirects}
        defaultValue={defaults.follow_redirects}
        onChange={(follow_redirects) => set({ follow_redirects })}
      />
      <NumberChoice
        label={t("workspace.options.maxRedirects")}
        value={options.max_redirects}
        defaultValue={DEFAULT_MAX_REDIRECTS}
        most={MOST_REDIRECTS}
        onChange={(max_redirects) => set({ max_redirects })}
      />
      <p className="col-span-2 text-xs text-gray-500 dark:text-gray-400">
        {t("workspace.options.hint")}
      </p>
    </div>
  );
}
