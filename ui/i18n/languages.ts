/** The interface languages, in the order the settings dialog offers them. */
export const LANGUAGES = [
  { code: "en", name: "English" },
  { code: "es", name: "Español" },
] as const;

export type Language = (typeof LANGUAGES)[number]["code"];

export const DEFAULT_LANGUAGE: Language = "en";

/** The language a stored setting names; anything unknown shows the default. */
export function languageOf(setting: unknown): Language {
  return LANGUAGES.find((l) => l.code === setting)?.code ?? DEFAULT_LANGUAGE;
}
