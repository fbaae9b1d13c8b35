import i18next from "i18next";
import { initReactI18next } from "react-i18next";
import { en } from "./en";
import { es } from "./es";
import { setCoreLanguage } from "./core";
import { DEFAULT_LANGUAGE, LANGUAGES, languageOf, type Language } from "./languages";

export { DEFAULT_LANGUAGE, LANGUAGES, languageOf, type Language };

export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: { en: { translation: en }, es: { translation: es } },
  lng: DEFAULT_LANGUAGE,
  fallbackLng: DEFAULT_LANGUAGE,
  supportedLngs: LANGUAGES.map((l) => l.code),
  // React escapes what it renders; a text is never put into HTML by hand.
  interpolation: { escapeValue: false },
  initAsync: false,
  returnNull: false,
});

i18n.on("languageChanged", (language: string) => {
  if (typeof document !== "undefined") document.documentElement.lang = language;
  setCoreLanguage(language);
});

/** Switches the whole interface at once; components re-render through react-i18next. */
export function applyLanguage(setting: unknown): void {
  const language = languageOf(setting);
  if (i18n.language !== language) void i18n.changeLanguage(language);
}

/** The current language, for Intl formatters. */
export function currentLanguage(): Language {
  return languageOf(i18n.language);
}

/** Translates outside React (services, notices, module-level helpers). */
export const t = i18n.t.bind(i18n);
