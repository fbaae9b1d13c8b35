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
  /** Response bytes kept per history entry, in KB. */
  history_body_limit_kb: number;
  /** History entries older than this many days are dropped; 0 keeps them all. */
  history_keep_days: number;
  /** Largest response body accepted, in MB of 1,048,576 bytes (the host refuses the rest). */
  max_response_mb: number;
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
  history_body_limit_kb: 1024,
  history_keep_days: 30,
  max_response_mb: 1024,
};
