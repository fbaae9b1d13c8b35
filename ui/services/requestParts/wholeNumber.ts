// A whole number typed in a field. Apart from options.ts, which the import worker loads, so
// the worker does not take the message catalogue with it.
import { t } from "../../i18n";

/** A whole number of 0 or more (as typed in a field), or why it is not one. */
export function parseWholeNumber(text: string, most?: number): number | { error: string } {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return { error: t("notices.wholeNumber") };
  const n = Number(trimmed);
  if (!Number.isSafeInteger(n)) return { error: t("notices.numberTooLarge") };
  if (most !== undefined && n > most) return { error: t("notices.atMost", { most }) };
  return n;
}
