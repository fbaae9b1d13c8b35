import { useEffect, useRef, useState, type FormEvent } from "react";
import { DialogFrame } from "../../dialog/DialogFrame";
import { type ImportedRequest, parseCurl } from "../../../services/curl/parseCurl";
import { DialogActions } from "../../dialog/DialogActions";
import { useTranslation } from "../../../i18n";

export interface ImportCurlDialogProps {
  /** The typed command, kept by the caller so it survives closing the dialog. */
  text: string;
  setText: (text: string) => void;
  onClose: () => void;
  /** Creates the request; rejects (after saying why) to keep the dialog open. */
  onImport: (imported: ImportedRequest) => Promise<void>;
}

/** Reads a pasted cURL command into a new request of the project. */
export function ImportCurlDialog({ text, setText, onClose, onImport }: ImportCurlDialogProps) {
  const [problem, setProblem] = useState<string | null>(null);
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const area = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    area.current?.focus();
    area.current?.select();
  }, []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (text.trim() === "" || busy) return;
    const imported = parseCurl(text);
    if ("error" in imported) {
      setProblem(imported.error);
      return;
    }
    setBusy(true);
    try {
      await onImport(imported);
      onClose();
    } catch {
      // The caller has said what went wrong; the command stays for another try.
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogFrame title={t("sidebar.curl.title")} onClose={onClose} headerGap="md">
      <form onSubmit={submit} className="space-y-3">
        <textarea
          ref={area}
          aria-label={t("sidebar.curl.command")}
          placeholder="curl https://…"
          value={text}
          spellCheck={false}
          rows={8}
          onChange={(e) => {
            setText(e.target.value);
            setProblem(null);
          }}
          className="w-full resize-y rounded-lg border border-gray-300 px-3 py-2 font-mono text-xs outline-none focus:border-[#0E61B1] dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100"
        />
        {problem && (
          <p role="alert" className="text-sm text-red-600 dark:text-red-400">
            {problem}
          </p>
        )}
        <DialogActions
          onCancel={onClose}
          submitLabel={t("home.import")}
          disabled={text.trim() === "" || busy}
        />
      </form>
    </DialogFrame>
  );
}
