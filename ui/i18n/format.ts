// Dates and numbers in the interface language, through Intl.
import { currentLanguage } from "./i18n";

/** 12345.6 -> "12,345.6" in English, "12.345,6" in Spanish. */
export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  return new Intl.NumberFormat(currentLanguage(), options).format(value);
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
