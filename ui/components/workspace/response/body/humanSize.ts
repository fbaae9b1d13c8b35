import { formatNumber, t } from "../../../../i18n";

/** 1536 -> "1.5 KB" ("1,5 KB" in Spanish): binary multiples with the usual short names. */
export function humanSize(bytes: number): string {
  if (bytes < 1024) return `${formatNumber(bytes, { useGrouping: false })} B`;
  const units = ["KB", "MB", "GB", "TB"];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  const figure = formatNumber(value >= 100 ? Math.round(value) : value, {
    maximumFractionDigits: 1,
  });
  return `${figure} ${units[unit]}`;
}

/** 12345 -> "12,345 bytes" ("12.345 bytes" in Spanish). */
export function exactBytes(bytes: number): string {
  return t("response.bytes", { count: bytes, figure: formatNumber(bytes) });
}
