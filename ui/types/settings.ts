export type ThemeSetting = "auto" | "light" | "dark";
export type SettingValue = string | number | boolean;

export interface KnownSettings {
  theme: string;
  language: string;
  editor_font_size: number;
  word_wrap: boolean;
  ssl_verification: boolean;
  request_timeout: number;
  follow_redirects: boolean;
  telemetry: boolean;
}

/** Known keys with their types; rows for keys the UI does not know are kept too. */
export type SettingsMap = KnownSettings & Record<string, SettingValue>;

export const DEFAULT_SETTINGS: SettingsMap = {
  theme: "auto",
  language: "es",
  editor_font_size: 14,
  word_wrap: true,
  ssl_verification: true,
  request_timeout: 30000,
  follow_redirects: true,
  telemetry: false,
};
