import { useLayoutEffect, useState } from "react";
import { useSettingsStore } from "../stores/SettingsStore";
import { resolveTheme, systemPrefersDark, watchTheme, type ResolvedTheme } from "../services/theme";

/** The theme in force: the setting, or for "auto" the system colour scheme, followed live. */
export function useResolvedTheme(initial?: ResolvedTheme): ResolvedTheme {
  const theme = useSettingsStore((state) => state.settings.theme);
  const [resolved, setResolved] = useState<ResolvedTheme>(
    () => initial ?? resolveTheme(theme, systemPrefersDark()),
  );
  useLayoutEffect(() => watchTheme(theme, setResolved), [theme]);
  return resolved;
}
