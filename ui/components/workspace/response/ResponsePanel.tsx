import { memo, useMemo } from "react";
import type { HttpResponse } from "../../../services/RequestTypes";
import { parseFlatJson } from "./flatJson";
import { ResponseBodyView } from "./ResponseBodyView";
import { ResponseToolbar } from "./ResponseToolbar";

export interface ResponsePanelProps {
  response?: HttpResponse;
  height: number;
}

/** Redrawn only when its response or height changes, not on every keystroke in the editor. */
export const ResponsePanel = memo(function ResponsePanel({ response, height }: ResponsePanelProps) {
  // Parsed once per response, shared by the tree and the copy button.
  const tree = useMemo(() => (response ? parseFlatJson(response.body) : null), [response]);
  return (
    <div
      data-testid="response-panel"
      className="flex shrink-0 flex-col border-t border-gray-200 bg-gray-50 dark:border-gray-800 dark:bg-[#0d1117]"
      style={{ height }}
    >
      <ResponseToolbar response={response} tree={tree} />
      <div className="min-h-0 flex-1 overflow-auto">
        {response ? (
          <ResponseBodyView data={response.body} tree={tree} />
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-gray-400 dark:text-gray-500">
            Send a request to see the response
          </div>
        )}
      </div>
    </div>
  );
});
