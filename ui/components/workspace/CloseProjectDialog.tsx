import { useEffect, useRef, useState } from "react";
import { toast } from "../Toasts";
import { DialogFrame } from "../dialog/DialogFrame";
import { answerClose, dirtyRequests, useCloseQuestion } from "../../services/workspace/closeGuard";
import { useAppStore } from "../../stores/AppStore";
import { Trans, useTranslation } from "../../i18n";

/** The question asked before a project tab with unsaved edits closes. */
export function CloseProjectDialog() {
  const { tabId, projectId } = useCloseQuestion();
  const { t } = useTranslation();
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
      if (choice === "save" && !closed) toast.error(t("workspace.close.saveFailed"));
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogFrame
      title={t("workspace.close.title")}
      onClose={() => void answer("cancel")}
      headerGap="md"
    >
      <p className="mb-6 text-sm break-words text-gray-600 dark:text-gray-300">
        <Trans
          i18nKey="workspace.close.changes"
          count={count}
          values={{ title }}
          components={{ strong: <strong /> }}
        />
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          disabled={busy}
          onClick={() => void answer("cancel")}
          className="rounded-lg px-4 py-2 text-sm text-gray-700 hover:bg-gray-100 disabled:opacity-50 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          {t("common.cancel")}
        </button>
        <button
          type="button"
          disabled={busy}
          onClick={() => void answer("discard")}
          className="rounded-lg px-4 py-2 text-sm text-red-600 hover:bg-red-50 disabled:opacity-50 dark:hover:bg-red-950"
        >
          {t("workspace.close.discard")}
        </button>
        <button
          ref={save}
          type="button"
          disabled={busy}
          onClick={() => void answer("save")}
          className="rounded-lg bg-[#0E61B1] px-4 py-2 text-sm font-medium text-white hover:bg-[#0b4f91] disabled:opacity-50"
        >
          {t("common.save")}
        </button>
      </div>
    </DialogFrame>
  );
}
