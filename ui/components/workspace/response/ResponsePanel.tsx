import { memo, useCallback, useState } from "react";
import { toast } from "../../Toasts";
import type { HttpResponse, SendFailure } from "../../../types/request";
import { saveResponseBody } from "../../../services/responseBodies";
import { useResponseBody } from "./body/useResponseBody";
import { bytesFirstKind, mediaType } from "./body/viewModes";
import { ResponseToolbar } from "./ResponseToolbar";
import { ResponseView } from "./ResponseView";
import { PreviousResponseBar, SendFailureView } from "./SendFailureView";
import { ResponseWarmup } from "./ResponseWarmup";
import { t, useTranslation } from "../../../i18n";
import { hostError } from "../../../i18n/hostTexts";

export interface ResponsePanelProps {
  response?: HttpResponse;
  /** The last send failed: shown in place of the response, which stays reachable. */
  failure?: SendFailure;
  height: number;
}

const EXTENSIONS: Record<string, string> = {
  "application/json": "json",
  "text/html": "html",
  "text/plain": "txt",
  "application/xml": "xml",
  "text/xml": "xml",
  "image/png": "png",
  "image/jpeg": "jpg",
  "image/gif": "gif",
  "image/webp": "webp",
  "image/svg+xml": "svg",
};

function suggestedName(response: HttpResponse): string {
  const type = mediaType(response.headers["content-type"]);
  return `response.${EXTENSIONS[type] ?? (type.endsWith("+json") ? "json" : "bin")}`;
}

async function copyToClipboard(text: string, what: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    return;
  }
  toast.success(t("response.copied", { what }));
}

/** Redrawn only when its response or height changes, not on every keystroke in the editor. */
export const ResponsePanel = memo(function ResponsePanel({
  response,
  failure,
  height,
}: ResponsePanelProps) {
  useTranslation();
  // Which failure the user chose to look past; a newer failure shows again.
  const [pastFailure, setPastFailure] = useState<number | null>(null);
  const showFailure = failure !== undefined && pastFailure !== failure.at;
  // Loaded once per response (in the worker when large), shared by the views and the copy button.
  const body = useResponseBody(response, !response || bytesFirstKind(response) === null);
  const save = useCallback(async () => {
    if (!response?.body_id) return;
    try {
      if (await saveResponseBody(response.body_id, suggestedName(response))) {
        toast.success(t("response.saved"));
      }
    } catch (error) {
      toast.error(hostError(error));
    }
  }, [response]);
  return (
    <div
      data-testid="response-panel"
      className="flex shrink-0 flex-col border-t border-gray-200 bg-gray-50 dark:border-gray-800 dark:bg-[#0d1117]"
      style={{ height }}
    >
      {failure && !showFailure && (
        <PreviousResponseBar failure={failure} onBack={() => setPastFailure(null)} />
      )}
      <ResponseToolbar
        response={showFailure ? undefined : response}
        tree={body.status === "ready" ? body.tree : null}
        text={() => (body.status === "ready" ? body.text : "")}
      />
      <div className="min-h-0 flex-1 overflow-hidden">
        {showFailure ? (
          <SendFailureView
            failure={failure}
            onShowPrevious={response ? () => setPastFailure(failure.at) : undefined}
          />
        ) : response ? (
          <ResponseView
            response={response}
            body={body}
            onCopy={(text, what) => void copyToClipboard(text, what)}
            onSave={() => void save()}
          />
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-gray-400 dark:text-gray-500">
            {t("response.empty")}
          </div>
        )}
      </div>
      <ResponseWarmup />
    </div>
  );
});
