import { useEffect } from "react";
import { ArrowUpRight } from "lucide-react";
import repositoryMark from "../../assets/github.png";
import { useTranslation } from "../../i18n";
import { APP_INFO } from "../../services/appInfo";
import { settingsController } from "../../services/SettingsController";
import { useSettingsStore } from "../../stores/SettingsStore";
import { DialogHeader, ModalDialog } from "../dialog/ModalDialog";
import { AppearanceSection } from "./AppearanceSection";
import { HistorySection } from "./HistorySection";
import { RequestsSection } from "./RequestsSection";

export function SettingsDialog({ onClose }: { onClose: () => void }) {
  const settings = useSettingsStore((state) => state.settings);
  const { t } = useTranslation();

  useEffect(() => {
    void settingsController.loadSettings();
  }, []);

  return (
    <ModalDialog
      labelledBy="settings-title"
      panelClassName="flex h-[95vh] w-[95vw] flex-col overflow-hidden rounded-xl bg-white shadow-2xl dark:bg-gray-950"
    >
      <DialogHeader
        id="settings-title"
        title={t("settings.title")}
        subtitle={t("settings.subtitle")}
        onClose={onClose}
        closeLabel={t("settings.closeSettings")}
        large
        titleClassName="text-2xl font-bold text-gray-900 dark:text-white"
        className="shrink-0 border-b border-gray-200 bg-gray-50 p-6 dark:border-gray-800 dark:bg-gray-900"
      />
      <div className="flex-1 overflow-y-auto overscroll-contain bg-gray-50/50 dark:bg-black/30">
        <div className="mx-auto flex max-w-4xl flex-col gap-8 p-8">
          <AppearanceSection
            theme={settings.theme}
            language={settings.language}
            editorFontSize={settings.editor_font_size}
            wordWrap={settings.word_wrap !== false}
          />
          <RequestsSection
            timeout={Number(settings.request_timeout)}
            followRedirects={settings.follow_redirects !== false}
            verifyTls={settings.ssl_verification !== false}
            maxResponseMb={Number(settings.max_response_mb)}
          />
          <HistorySection
            bodyLimitKb={Number(settings.history_body_limit_kb)}
            keepDays={Number(settings.history_keep_days)}
          />
          <div className="mb-8 flex items-center justify-between text-xs text-gray-500 dark:text-gray-400">
            <span>
              {t("settings.madeBy")}
              <a
                href={APP_INFO.authorUrl}
                target="_blank"
                rel="noopener noreferrer"
                className="font-bold text-blue-600 dark:text-blue-400"
              >
                {APP_INFO.authorName}{" "}
                <ArrowUpRight size={16} aria-hidden="true" className="inline" />
              </a>
            </span>
            <a
              href={APP_INFO.repositoryUrl}
              target="_blank"
              rel="noopener noreferrer"
              className="group flex items-center gap-2"
            >
              <img src={repositoryMark} alt="Github" className="size-6" />
              <span className="group-hover:underline">{`${APP_INFO.name} v${APP_INFO.version}`}</span>
            </a>
          </div>
        </div>
      </div>
    </ModalDialog>
  );
}
