// Says where secret values are kept: the desktop's keyring, or (without one) this app's database;
// and why the last keyring call failed, so a refused secret is never a silent loss.
import { useEffect } from "react";
import { useTranslation } from "../../../i18n";
import { hostText } from "../../../i18n/hostTexts";
import { keyring } from "../../../services/secrets/keyring";
import { useKeyringStore } from "../../../stores/KeyringStore";

export function SecretStorageNote() {
  const mode = useKeyringStore((s) => s.mode);
  const problem = useKeyringStore((s) => s.problem);
  const { t } = useTranslation();
  useEffect(() => {
    void keyring.mode();
  }, []);
  return (
    <>
      {mode === "keyring" && (
        <p role="note" className="mb-3 text-xs text-gray-500 dark:text-gray-400">
          {t("environments.inKeyring")}
        </p>
      )}
      {mode === "database" && (
        <p role="note" className="mb-3 text-xs text-amber-700 dark:text-amber-400">
          {t("environments.noKeyring")}
        </p>
      )}
      {problem && (
        <p
          role="alert"
          title={hostText(problem) === problem ? undefined : problem}
          className="mb-3 text-xs text-red-600 dark:text-red-400"
        >
          {t("environments.keyringProblem", { problem: hostText(problem) })}
        </p>
      )}
    </>
  );
}
