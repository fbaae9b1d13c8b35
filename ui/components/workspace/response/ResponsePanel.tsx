import { memo, useCallback } from "react";
import { toast } from "../../Toasts";
import type { HttpResponse } from "../../../types/request";
import { saveResponseBody } from "../../../services/responseBodies";
import { useResponseBody } from "./body/useResponseBody";
import { mediaType } from "./body/viewModes";
import { ResponseToolbar } from "./ResponseToolbar";
import { ResponseView } from "./ResponseView";

export interface ResponsePanelProps {
  response?: HttpResponse;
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
  toast.success(`${what} copied to clipboard`);
}

/** Redrawn only when its response or height changes, not on every keystroke in the editor. */
export const ResponsePanel = memo(function ResponsePanel({ response, height }: ResponsePanelProps) {
  // Loaded once per response (in the worker when large), shared by the views and the copy button.
  const body = useResponseBody(response);
  const save = useCallback(async () => {
    if (!response?.body_id) return;
    try {
      if (await saveResponseBody(response.body_id, suggestedName(response))) {
        toast.success("Response saved");
      }
    } catch (error) {
      toast.error(`Could not save the response: ${String(error)}`);
    }
  }, [response]);
  return (
    <div
      data-testid="response-panel"
      className="flex shrink-0 flex-col border-t border-gray-200 bg-gray-50 dark:border-gray-800 dark:bg-[#0d1117]"
      style={{ height }}
    >
      <ResponseToolbar
        response={response}
        tree={body.status === "ready" ? body.tree : null}
        text={body.status === "ready" ? body.text : ""}
      />
      <div className="min-h-0 flex-1 overflow-hidden">
        {response ? (
          <ResponseView
            response={response}
            body={body}
            onCopy={(text, what) => void copyToClipboard(text, what)}
            onSave={() => void save()}
          />
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-gray-400 dark:text-gray-500">
            Send a request to see the response
          </div>
        )}
      </div>
    </div>
  );
});
