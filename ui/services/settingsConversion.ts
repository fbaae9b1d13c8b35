import type { SettingValue } from "../types/settings";
import { textOf } from "./textOf";

const INTEGER_KEYS = new Set([
  "editor_font_size",
  "request_timeout",
  "history_body_limit_kb",
  "history_keep_days",
  "max_response_mb",
]);

/** Reads a base-10 integer from the start of the text ("14px" and "14.5" give 14); NaN when none. */
export function parseLeadingInteger(text: string): number {
  const match = /^\s*([+-]?\d+)/.exec(text);
  return match ? Number.parseInt(match[1], 10) : Number.NaN;
}

/** Stored text to the value the UI works with. */
export function settingFromText(key: string, text: string): SettingValue {
  if (INTEGER_KEYS.has(key)) return parseLeadingInteger(text);
  if (text === "true") return true;
  if (text === "false") return false;
  return text;
}

/** The value the UI works with to the text the database stores. */
export function settingToText(value: SettingValue): string {
  if (typeof value === "boolean") return value ? "true" : "false";
  return String(value);
}

export function settingsFromRows(
  rows: Array<{ key: unknown; value: unknown }>,
): Record<string, SettingValue> {
  const map: Record<string, SettingValue> = {};
  for (const row of rows) {
    const key = String(row.key);
    map[key] = settingFromText(key, textOf(row.value));
  }
  return map;
}
