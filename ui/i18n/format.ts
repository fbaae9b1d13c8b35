// Dates and numbers in the interface language, through Intl.
import { currentLanguage } from "./i18n";

// Making a formatter loads the language's number data, tens of milliseconds the first time and
// far more than formatting; the response's sizes and times are formatted on every answer.
const numberFormats = new Map<string, Intl.NumberFormat>();

/** 12345.6 -> "12,345.6" in English, "12.345,6" in Spanish. */
export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  const language = currentLanguage();
  const key = `${language} ${options ? JSON.stringify(options) : ""}`;
  let format = numberFormats.get(key);
  if (!format) {
    format = new Intl.NumberFormat(language, options);
    numberFormats.set(key, format);
  }
  return format.format(value);
}

/** Date and time of day, as the language writes them. */
export function formatDateTime(time: number): string {
  return new Date(time).toLocaleString(currentLanguage());
}

/** Time of day only. */
export function formatTime(time: number, options?: Intl.DateTimeFormatOptions): string {
  return new Date(time).toLocaleTimeString(currentLanguage(), options);
}

/** A day, with the options the caller picks. */
export function formatDate(time: number, options?: Intl.DateTimeFormatOptions): string {
  return new Date(time).toLocaleDateString(currentLanguage(), options);
}
