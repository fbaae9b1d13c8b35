import { useTranslation } from "../../i18n";
import { APP_INFO } from "../../services/appInfo";

export function StatusBar() {
  const { t } = useTranslation();
  return (
    <footer className="fixed right-0 bottom-0 left-0 flex h-8 items-center justify-between bg-[#0E61B1] px-4 text-sm text-white dark:bg-blue-950">
      <span>{t("home.stillInDevelopment")}</span>
      <span>{`${APP_INFO.name} Beta v${APP_INFO.version} | ${APP_INFO.year}`}</span>
    </footer>
  );
}
