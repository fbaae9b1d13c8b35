import { useEffect, useRef, useState, type ReactNode } from "react";
import { Globe, Monitor, Moon, Sun, Type, WrapText } from "lucide-react";
import { LANGUAGES, t, useTranslation } from "../../i18n";
import { settingsController } from "../../services/SettingsController";
import { SelectDropdown, type SelectOption } from "../SelectDropdown";
import { toast } from "../Toasts";
import { useSettingsStore } from "../../stores/SettingsStore";
import { coalesce } from "./coalesce";

// Each language is named in itself, whatever the interface language.
export const LANGUAGE_OPTIONS: readonly SelectOption[] = LANGUAGES.map((l) => ({
  label: l.name,
  value: l.code,
}));

const THEMES = [
  { value: "light", Icon: Sun },
  { value: "auto", Icon: Monitor },
  { value: "dark", Icon: Moon },
] as const;

type ThemeName = (typeof THEMES)[number]["value"];
const isThemeName = (value: string): value is ThemeName => THEMES.some((th) => th.value === value);
const themeName = (value: ThemeName) => t(`settings.themes.${value}`);

export interface AppearanceSectionProps {
  theme: string;
  language: string;
  editorFontSize: number;
  wordWrap?: boolean;
}

function Row({
  icon,
  label,
  hint,
  divided,
  children,
}: {
  icon?: ReactNode;
  label: string;
  hint: string;
  divided?: boolean;
  children: ReactNode;
}) {
  return (
    <div
      className={`flex items-center justify-between gap-6 ${divided ? "border-t border-gray-100 pt-6 dark:border-gray-800" : ""}`}
    >
      <div>
        <div className="flex items-center gap-2 font-medium text-gray-900 dark:text-gray-100">
          {icon}
          {label}
        </div>
        <p className="text-sm text-gray-500 dark:text-gray-400">{hint}</p>
      </div>
      {children}
    </div>
  );
}

export function AppearanceSection({
  theme,
  language,
  editorFontSize,
  wordWrap = true,
}: AppearanceSectionProps) {
  const { t } = useTranslation();
  const chooseTheme = (value: ThemeName) => {
    void settingsController.updateSetting("theme", value);
    toast.success(t("settings.themeChanged", { theme: themeName(value).toLowerCase() }));
  };
  // The interface switches once the choice is stored (SettingsController).
  const chooseLanguage = (value: string) =>
    void settingsController.updateSetting("language", value);
  // The slider follows the hand at once; the stored value catches up one write at a time,
  // and one notice follows the last write of a run of changes.
  const [fontSize, setFontSize] = useState(editorFontSize);
  const fontWrites = useRef(
    coalesce((size: number) => settingsController.updateSetting("editor_font_size", size)),
  );
  const writing = useRef(false);
  useEffect(() => {
    if (!writing.current) setFontSize(editorFontSize);
  }, [editorFontSize]);
  const chooseFontSize = (text: string) => {
    const size = Number.parseInt(text, 10);
    setFontSize(size);
    writing.current = true;
    fontWrites.current.push(size);
    void fontWrites.current.idle().then(() => {
      // A failed write leaves the stored value, and the slider shows it again.
      writing.current = false;
      setFontSize(useSettingsStore.getState().settings.editor_font_size);
    });
  };

  return (
    <section className="rounded-2xl border border-gray-200 bg-white shadow-sm dark:border-gray-800 dark:bg-gray-900">
      <div className="flex items-center gap-3 border-b border-gray-200 p-6 dark:border-gray-800">
        <div className="rounded-lg bg-blue-100 p-2 dark:bg-blue-900/40">
          <Monitor size={20} aria-hidden="true" className="text-blue-600 dark:text-blue-400" />
        </div>
        <h3 className="text-lg font-semibold text-gray-900 dark:text-gray-100">
          {t("settings.appearance", {
            theme: isThemeName(theme) ? themeName(theme).toLowerCase() : theme,
          })}
        </h3>
      </div>
      <div className="space-y-6 p-6">
        <Row label={t("settings.theme")} hint={t("settings.themeHint")}>
          <div
            role="radiogroup"
            aria-label={t("settings.theme")}
            className="flex rounded-lg bg-gray-100 p-1 dark:bg-gray-800"
          >
            {THEMES.map(({ value, Icon }) => {
              const active = value === theme;
              return (
                <button
                  key={value}
                  type="button"
                  role="radio"
                  aria-checked={active}
                  onClick={() => chooseTheme(value)}
                  className={`flex items-center gap-2 rounded-md px-3 py-1.5 text-sm ${
                    active
                      ? "bg-white text-gray-900 shadow-sm dark:bg-gray-600 dark:text-white"
                      : "text-gray-500 hover:text-gray-900 dark:text-gray-400 dark:hover:text-gray-200"
                  }`}
                >
                  <Icon size={14} aria-hidden="true" />
                  {themeName(value)}
                </button>
              );
            })}
          </div>
        </Row>
        <Row
          divided
          icon={<Globe size={18} aria-hidden="true" className="text-gray-500" />}
          label={t("settings.language")}
          hint={t("settings.languageHint")}
        >
          <SelectDropdown
            value={language}
            onChange={chooseLanguage}
            options={LANGUAGE_OPTIONS}
            ariaLabel={t("settings.language")}
            className="w-40 rounded-lg border border-gray-200 text-sm dark:border-gray-700"
          />
        </Row>
        <Row
          divided
          icon={<Type size={18} aria-hidden="true" className="text-gray-500" />}
          label={t("settings.fontSize")}
          hint={t("settings.fontSizeHint")}
        >
          <div className="flex items-center gap-3">
            <input
              type="range"
              min={10}
              max={24}
              step={1}
              aria-label={t("settings.fontSize")}
              value={Number.isFinite(fontSize) ? fontSize : 14}
              onChange={(event) => chooseFontSize(event.target.value)}
              className="w-32 accent-[#0E61B1]"
            />
            <span className="w-8 text-center text-sm font-semibold text-gray-900 dark:text-gray-100">
              {String(fontSize)}
            </span>
          </div>
        </Row>
        <Row
          divided
          icon={<WrapText size={18} aria-hidden="true" className="text-gray-500" />}
          label={t("settings.wordWrap")}
          hint={t("settings.wordWrapHint")}
        >
          <input
            type="checkbox"
            aria-label={t("settings.wordWrap")}
            checked={wordWrap}
            onChange={(event) =>
              void settingsController.updateSetting("word_wrap", event.target.checked)
            }
            className="size-4 accent-[#0E61B1]"
          />
        </Row>
      </div>
    </section>
  );
}
