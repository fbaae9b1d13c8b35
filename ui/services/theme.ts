export type ResolvedTheme = "light" | "dark";

export const DARK_QUERY = "(prefers-color-scheme: dark)";

export function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

/** "light" and "dark" stand as they are; "auto" (and any value the UI does not know) follows the system. */
export function resolveTheme(setting: unknown, prefersDark: boolean): ResolvedTheme {
  if (setting === "light" || setting === "dark") return setting;
  return prefersDark ? "dark" : "light";
}

export function followsSystem(setting: unknown): boolean {
  return setting !== "light" && setting !== "dark";
}

/** Puts exactly one of "light" and "dark" on the root element. */
export function applyThemeClass(
  theme: ResolvedTheme,
  root: HTMLElement = document.documentElement,
): void {
  root.classList.remove("light", "dark");
  root.classList.add(theme);
}

/**
 * Calls `onChange` with the resolved theme now and, while the setting follows the system,
 * on every change of the system colour scheme. Returns the function that stops listening.
 */
export function watchTheme(setting: unknown, onChange: (theme: ResolvedTheme) => void): () => void {
  onChange(resolveTheme(setting, systemPrefersDark()));
  if (!followsSystem(setting) || typeof window.matchMedia !== "function") return () => undefined;
  const query = window.matchMedia(DARK_QUERY);
  const listener = (event: MediaQueryListEvent) => onChange(resolveTheme(setting, event.matches));
  query.addEventListener("change", listener);
  return () => query.removeEventListener("change", listener);
}
