import { useEffect, useState } from "react";
import { useTranslation } from "../../i18n";
import { settingsController } from "../../services/SettingsController";
import { MOST_RESPONSE_MB } from "../../services/requestParts/options";
import { parseWholeNumber } from "../../services/requestParts/wholeNumber";
import { NumberSetting } from "./NumberSetting";

export interface RequestsSectionProps {
  timeout: number;
  followRedirects: boolean;
  verifyTls: boolean;
  maxResponseMb: number;
}

const row = "flex items-center justify-between gap-6";
const hint = "text-sm text-gray-500 dark:text-gray-400";
const name = "font-medium text-gray-900 dark:text-gray-100";

/** Defaults for every request that leaves an option at "Use default". */
export function RequestsSection({
  timeout,
  followRedirects,
  verifyTls,
  maxResponseMb,
}: RequestsSectionProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(String(timeout));
  const [error, setError] = useState<string | null>(null);
  // The stored value arrives after the dialog opens; typing keeps what is typed.
  useEffect(() => {
    setText((shown) => (parseWholeNumber(shown) === timeout ? shown : String(timeout)));
  }, [timeout]);
  const changeTimeout = (next: string) => {
    setText(next);
    const parsed = parseWholeNumber(next);
    if (typeof parsed === "number") {
      setError(null);
      void settingsController.updateSetting("request_timeout", parsed);
    } else {
      setError(parsed.error);
    }
  };
  return (
    <section
      aria-labelledby="requests-heading"
      className="space-y-6 rounded-xl border border-gray-200 bg-white p-6 dark:border-gray-800 dark:bg-gray-900"
    >
      <h3 id="requests-heading" className="text-lg font-semibold text-gray-900 dark:text-white">
        {t("settings.requests")}
      </h3>
      <div className={row}>
        <div>
          <div className={name}>{t("settings.timeout")}</div>
          <p className={hint}>{t("settings.timeoutHint")}</p>
        </div>
        <div className="text-right">
          <input
            aria-label={t("settings.timeout")}
            aria-invalid={error ? true : undefined}
            inputMode="numeric"
            value={text}
            onChange={(e) => changeTimeout(e.target.value)}
            className="w-32 rounded border border-gray-300 bg-transparent px-2 py-1 text-sm text-gray-900 aria-invalid:border-red-500 dark:border-gray-700 dark:text-gray-100"
          />
          {error && <p className="text-xs text-red-600 dark:text-red-400">{error}</p>}
        </div>
      </div>
      <NumberSetting
        label={t("settings.maxResponse")}
        description={t("settings.maxResponseHint")}
        settingKey="max_response_mb"
        value={maxResponseMb}
        least={1}
        most={MOST_RESPONSE_MB}
        className="border-t border-gray-100 pt-6 dark:border-gray-800"
      />
      <label className={`${row} border-t border-gray-100 pt-6 dark:border-gray-800`}>
        <span>
          <span className={name}>{t("settings.followRedirects")}</span>
          <span className={`block ${hint}`}>{t("settings.followRedirectsHint")}</span>
        </span>
        <input
          type="checkbox"
          aria-label={t("settings.followRedirectsDefault")}
          checked={followRedirects}
          onChange={(e) =>
            void settingsController.updateSetting("follow_redirects", e.target.checked)
          }
        />
      </label>
      <label className={`${row} border-t border-gray-100 pt-6 dark:border-gray-800`}>
        <span>
          <span className={name}>{t("settings.verifyTls")}</span>
          <span className={`block ${hint}`}>{t("settings.verifyTlsHint")}</span>
        </span>
        <input
          type="checkbox"
          aria-label={t("settings.verifyTlsDefault")}
          checked={verifyTls}
          onChange={(e) =>
            void settingsController.updateSetting("ssl_verification", e.target.checked)
          }
        />
      </label>
    </section>
  );
}
