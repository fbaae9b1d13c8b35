import { t } from "../i18n";
import { hostError } from "../i18n/hostTexts";

/** The host's texts for a keyring that cannot take a secret. */
const KEYRING_TEXTS = new Set([
  "the keyring is locked",
  "the keyring refused the request",
  "no Secret Service is available",
]);

/**
 * A failed write in words a user understands. The host's text (with SQLite's extended code)
 * stays in the developer console; the toast says what happened and what to do.
 */
export function saveFailureText(error: unknown): string {
  if (KEYRING_TEXTS.has(String(error))) {
    return t("notices.saveKeyring", { reason: hostError(error) });
  }
  const code = Number(/\(code: (\d+)\)/.exec(String(error))?.[1] ?? NaN);
  // The primary result code is the low byte of an extended one.
  switch (code & 0xff) {
    case 13: // SQLITE_FULL
      return t("notices.saveDiskFull");
    case 8: // SQLITE_READONLY
      return t("notices.saveReadOnly");
    case 10: // SQLITE_IOERR
      return t("notices.saveIoError");
    default:
      return t("notices.saveFailed");
  }
}
