// The catalogue without React, for code that also runs in the import worker. The page keeps
// its language in step with the interface's (i18n.ts); the worker is told it with each file.
import i18next from "i18next";
import * as v from "valibot";
import { en } from "./en";
import { es } from "./es";
import { DEFAULT_LANGUAGE, LANGUAGES, languageOf, type Language } from "./languages";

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

// Valibot words the faults its checks find (host answers, project files) in English; other
// languages phrase them from the catalogue.
const issueText = (lng: Language) => (issue: v.BaseIssue<unknown>) => {
  const { expected, received } = issue;
  if (expected === null) return coreT("errors.check.received", { lng, received });
  const key = issue.kind === "schema" ? "errors.check.type" : "errors.check.value";
  return coreT(key, { lng, expected, received });
};
for (const { code } of LANGUAGES) {
  if (code !== DEFAULT_LANGUAGE) v.setGlobalMessage(issueText(code), code);
}

export function setCoreLanguage(language: unknown): void {
  const chosen = languageOf(language);
  if (core.language !== chosen) void core.changeLanguage(chosen);
  v.setGlobalConfig({ lang: chosen });
}
