import { useEffect, useRef, useState } from "react";
import { toast } from "../Toasts";
import { DialogFrame } from "../home/DialogFrame";
import { answerClose, dirtyRequests, useCloseQuestion } from "../../services/workspace/closeGuard";
import { useAppStore } from "../../stores/AppStore";

/** The question asked before a project tab with unsaved edits closes. */
export function CloseProjectDialog() {
  const { tabId, projectId } = useCloseQuestion();
  const title = useAppStore((s) => s.tabs.find((t) => t.id === tabId)?.title ?? "");
  const [busy, setBusy] = useState(false);
  const save = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (tabId) save.current?.focus();
  }, [tabId]);
  if (!tabId || !projectId) return null;
  const count = dirtyRequests(projectId).length;

  const answer = async (choice: "save" | "discard" | "cancel") => {
    setBusy(true);
    try {
      const closed = await answerClose(choice);
      if (choice === "save" && !closed) toast.error("Failed to save; the tab stays open");
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogFrame title="Unsaved changes" onClose={() => void answer("cancel")} headerGap="md">
      <p className="mb-6 text-sm break-words text-gray-600 dark:text-gray-300">
        {count === 1 ? "1 request" : `${count} requests`} in <strong>&quot;{title}&quot;</strong>{" "}
        {count === 1 ? "has" : "have"} unsaved changes.
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          disabled={busy}
          onClick={() => void answer("cancel")}
          className="rounded-lg px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 disabled:opacity-50 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          Cancel
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={() => void answer("discard")}
          className="rounded-lg px-4 py-2 text-sm text-red-600 hover:bg-red-50 disabled:opacity-50 dark:hover:bg-red-950"
        >
          Discard
        </button>
        <button
          ref={save}
          type="button"
          disabled={busy}
          onClick={() => void answer("save")}
          className="rounded-lg bg-[#0E61B1] px-4 py-2 text-sm font-medium text-white hover:bg-[#0b4f91] disabled:opacity-50"
        >
          Save
        </button>
      </div>
    </DialogFrame>
  );
}
