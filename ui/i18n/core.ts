// The catalogue without React, for code that also runs in the import worker. The page keeps
// its language in step with the interface's (i18n.ts); the worker is told it with each file.
import i18next from "i18next";
import { en } from "./en";
import { es } from "./es";
import { DEFAULT_LANGUAGE, languageOf } from "./languages";

const core = i18next.createInstance();
void core.init({
  resources: { en: { translation: en }, es: { translation: es } },
  lng: DEFAULT_LANGUAGE,
  fallbackLng: DEFAULT_LANGUAGE,
  interpolation: { escapeValue: false },
  initAsync: false,
});

/** Translates in the language last set here. */
export const coreT = core.t.bind(core);

export function setCoreLanguage(language: unknown): void {
  const chosen = languageOf(language);
  if (core.language !== chosen) void core.changeLanguage(chosen);
}
