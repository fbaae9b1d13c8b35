import { FileInput, FolderOpen, Settings, User, X } from "lucide-react";
import logoDark from "../../assets/logotipo_dark.png";
import logoLight from "../../assets/logotipo_light.png";
import { useTranslation } from "../../i18n";
import { toast } from "../Toasts";
import { useResolvedTheme } from "../useResolvedTheme";

export interface HomeHeaderProps {
  searchTerm: string;
  onSearchChange: (text: string) => void;
  onOpenSettings: () => void;
  onImport: () => void;
  onOpenFolder: () => void;
  /** True while an import runs: the buttons wait for it. */
  importing: boolean;
  /** How much of the running import is written, in percent; null before writing starts. */
  importProgress?: number | null;
}

const roundButton =
  "flex items-center justify-center rounded-full bg-gray-200 p-2 text-gray-700 hover:bg-gray-300 dark:bg-gray-800 dark:text-gray-200 dark:hover:bg-gray-700";

const outlineButton =
  "flex shrink-0 items-center gap-2 rounded-full border border-[#0E61B1]/30 bg-white px-4 py-2 text-sm font-medium text-[#0E61B1] hover:bg-[#0E61B1]/5 disabled:opacity-60 dark:border-blue-300/30 dark:bg-gray-800 dark:text-blue-200";

export function HomeHeader({
  searchTerm,
  onSearchChange,
  onOpenSettings,
  onImport,
  onOpenFolder,
  importing,
  importProgress = null,
}: HomeHeaderProps) {
  const resolvedTheme = useResolvedTheme();
  const { t } = useTranslation();

  return (
    <header className="flex h-16 shrink-0 items-center justify-between p-4">
      <div className="flex items-center gap-6">
        <img
          src={resolvedTheme === "light" ? logoLight : logoDark}
          alt={t("home.logoAlt")}
          className="w-52 shrink-0"
        />
        <div className="relative w-96">
          <input
            type="text"
            value={searchTerm}
            onChange={(event) => onSearchChange(event.target.value)}
            placeholder={t("home.searchProject")}
            aria-label={t("home.searchProject")}
            className="w-full rounded-full border border-gray-300 bg-white px-4 py-2 pr-10 text-sm text-gray-900 outline-none focus:border-blue-500 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100"
          />
          {searchTerm !== "" && (
            <button
              type="button"
              aria-label={t("home.clearSearch")}
              onClick={() => onSearchChange("")}
              className="absolute top-1/2 right-3 -translate-y-1/2 text-gray-400 hover:text-gray-600"
            >
              <X size={16} aria-hidden="true" />
            </button>
          )}
        </div>
        <button type="button" onClick={onImport} disabled={importing} className={outlineButton}>
          <FileInput size={16} aria-hidden="true" />
          {t("home.import")}
        </button>
        <button type="button" onClick={onOpenFolder} disabled={importing} className={outlineButton}>
          <FolderOpen size={16} aria-hidden="true" />
          {t("home.openFolder")}
        </button>
        {importing && (
          <span role="status" className="text-sm text-gray-600 dark:text-gray-300">
            {importProgress === null
              ? t("home.importReading")
              : t("home.importWriting", { percent: importProgress })}
          </span>
        )}
      </div>
      <div className="flex items-center gap-4">
        <button
          type="button"
          aria-label={t("home.settings")}
          onClick={onOpenSettings}
          className={roundButton}
        >
          <Settings size={24} aria-hidden="true" />
        </button>
        <button
          type="button"
          aria-label={t("home.user")}
          onClick={() => toast.info(t("common.notImplemented", { feature: t("home.userFeature") }))}
          className={roundButton}
        >
          <User size={24} aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}
