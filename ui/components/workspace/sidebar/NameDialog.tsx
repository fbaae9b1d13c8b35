import { useEffect, useRef, useState, type FormEvent } from "react";
import { DialogFrame } from "../../dialog/DialogFrame";
import { DialogActions } from "../../dialog/DialogActions";

export interface NameDialogProps {
  title: string;
  /** Accessible name of the input, e.g. "Folder name". */
  label: string;
  submitLabel: string;
  initial?: string;
  onClose: () => void;
  onSubmit: (name: string) => Promise<void>;
}

/** Asks for one name; the name is kept as typed, and a blank one is refused. */
export function NameDialog({
  title,
  label,
  submitLabel,
  initial = "",
  onClose,
  onSubmit,
}: NameDialogProps) {
  const [name, setName] = useState(initial);
  const [busy, setBusy] = useState(false);
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "" || busy) return;
    setBusy(true);
    try {
      await onSubmit(name);
      onClose();
    } catch {
      // The caller has said what went wrong; the typed name stays for another try.
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogFrame title={title} onClose={onClose} headerGap="md">
      <form onSubmit={submit} className="space-y-4">
        <input
          ref={input}
          aria-label={label}
          placeholder={label}
          value={name}
          onChange={(e) => setName(e.target.value)}
          className="w-full rounded-lg border border-gray-300 px-3 py-2 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100"
        />
        <DialogActions
          onCancel={onClose}
          submitLabel={submitLabel}
          disabled={name.trim() === "" || busy}
        />
      </form>
    </DialogFrame>
  );
}
