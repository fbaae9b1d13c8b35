import { useTranslation } from "../../i18n";
import { NumberSetting } from "./NumberSetting";

/** How much of each response the history keeps, and for how long. */
export function HistorySection({
  bodyLimitKb,
  keepDays,
}: {
  bodyLimitKb: number;
  keepDays: number;
}) {
  const { t } = useTranslation();
  return (
    <section
      aria-labelledby="history-heading"
      className="space-y-6 rounded-xl border border-gray-200 bg-white p-6 dark:border-gray-800 dark:bg-gray-900"
    >
      <h3 id="history-heading" className="text-lg font-semibold text-gray-900 dark:text-white">
        {t("settings.history")}
      </h3>
      <NumberSetting
        label={t("settings.bodyLimit")}
        description={t("settings.bodyLimitHint")}
        settingKey="history_body_limit_kb"
        value={bodyLimitKb}
      />
      <NumberSetting
        label={t("settings.keepDays")}
        description={t("settings.keepDaysHint")}
        settingKey="history_keep_days"
        value={keepDays}
        className="border-t border-gray-100 pt-6 dark:border-gray-800"
      />
    </section>
  );
}
