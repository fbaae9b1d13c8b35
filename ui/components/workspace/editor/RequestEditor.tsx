import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { toast } from "../../Toasts";
import {
  applyUrlEdit,
  buildQueryString,
  fieldQueryString,
  joinUrl,
  parseParams,
} from "../../../services/queryString";
import {
  applyEnvironment,
  unknownVariablesMessage,
} from "../../../services/environments/applyEnvironment";
import { requestController } from "../../../services/RequestController";
import type { ParamEntry, RequestChanges, RequestRecord } from "../../../types/request";
import { useRequestStore } from "../../../stores/RequestStore";
import { ResponsePanel } from "../response/ResponsePanel";
import { BodyEditor } from "./BodyEditor";
import { EditorTabs, type EditorTab } from "./EditorTabs";
import { ParamsTable } from "./ParamsTable";
import { AuthorizationPanel, HeadersPanel, RequestSettingsPanel } from "./PlaceholderPanels";
import { UrlBar } from "./UrlBar";
import { MIN_PANEL, useSplitter } from "./useSplitter";

/**
 * Edits one request. The store record is the one source of truth: every edit is
 * written there at once (marking it dirty) and the fields shown are read back from it.
 */
export function RequestEditor({ request }: { request: RequestRecord }) {
  const method = request.method || "GET";
  const url = request.url || "";
  const body = request.body || "";
  const bodyType = request.body_type || "none";
  const params = useMemo(() => parseParams(request.params), [request.params]);

  const [activeTab, setActiveTab] = useState<EditorTab>("Body");
  const isSending = useRequestStore((s) => !!s.sendingIds[request.id]);
  const { responseHeight, maxHeight, dragging, startDrag, onSplitterKey } = useSplitter();

  const write = useCallback(
    (fields: Omit<RequestChanges, "id" | "project_id">) =>
      useRequestStore.getState().updateRequest({
        ...fields,
        id: request.id,
        project_id: request.project_id,
        is_dirty: true,
      }),
    [request.id, request.project_id],
  );

  const handleMethodChange = (next: string) => write({ method: next });
  const setBody = (text: string) => write({ body: text });
  const setBodyType = (type: string) => write({ body_type: type });
  const onUpdateParams = (rows: ParamEntry[]) => write({ params: rows });
  const shownUrl = joinUrl(url, fieldQueryString(params));
  // What the user typed stays in the field while it reads back to the same rows, so a
  // trailing "?" or "&", or a half-typed escape, is not taken away mid-word.
  const [draft, setDraft] = useState<{ text: string; shown: string } | null>(null);
  const handleUrlChange = (text: string) => {
    const edit = applyUrlEdit(text, params, request.id);
    setDraft({ text, shown: joinUrl(edit.url, fieldQueryString(edit.params)) });
    write({ url: edit.url, params: edit.params });
  };

  // Send and save read the latest record, also when called from a window listener.
  const latest = useRef({ request, method, url, body, bodyType, params });
  // eslint-disable-next-line react-hooks/refs -- nothing renders from it; written here so a handler never reads an older render's values
  latest.current = { request, method, url, body, bodyType, params };

  const handleSend = useCallback(async () => {
    const cur = latest.current;
    if (cur.url === "" || useRequestStore.getState().sendingIds[cur.request.id]) return;
    // A request whose body type is None sends no body.
    const resolved = applyEnvironment(cur.request.project_id, {
      url: cur.url,
      params: cur.params,
      body: cur.bodyType === "none" ? null : cur.body,
    });
    if (resolved.unknown.length > 0) {
      toast.error(unknownVariablesMessage(resolved.unknown));
      return;
    }
    const out = resolved.value;
    try {
      await requestController.executeRequest({
        ...cur.request,
        method: cur.method,
        url: out.url,
        params: buildQueryString(out.params),
        body: out.body,
        body_type: cur.bodyType,
      });
    } catch (error) {
      // The panel shows the host's text; the toast only says that it happened.
      console.error(error);
      toast.error("Error sending request");
    }
  }, []);

  const handleSave = useCallback(async () => {
    const cur = latest.current;
    const saved = await requestController.updateRequest(cur.request.id, cur.request.project_id, {
      url: cur.url,
      method: cur.method,
      body: cur.body,
      body_type: cur.bodyType,
      params: cur.params,
    });
    if (saved) toast.success("Request saved");
  }, []);

  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key === "s") {
        e.preventDefault();
        void handleSave();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [handleSave]);

  return (
    <div className={`flex h-full min-h-0 flex-col ${dragging ? "select-none" : ""}`}>
      <UrlBar
        projectId={request.project_id}
        method={method}
        url={draft && draft.shown === shownUrl ? draft.text : shownUrl}
        isLoading={isSending}
        isDirty={!!request.is_dirty}
        handleSend={handleSend}
        handleSave={handleSave}
        handleMethodChange={handleMethodChange}
        handleUrlChange={handleUrlChange}
        handleUrlBlur={() => setDraft(null)}
      />
      <EditorTabs activeTab={activeTab} setActiveTab={setActiveTab} />
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {activeTab === "Body" && (
          <BodyEditor body={body} setBody={setBody} bodyType={bodyType} setBodyType={setBodyType} />
        )}
        {activeTab === "Query Params" && <ParamsTable params={params} onUpdate={onUpdateParams} />}
        {activeTab === "Authorization" && <AuthorizationPanel />}
        {activeTab === "Headers" && <HeadersPanel />}
        {activeTab === "Settings" && <RequestSettingsPanel />}
      </div>
      <div
        role="separator"
        aria-orientation="horizontal"
        aria-label="Resize response panel"
        aria-valuenow={responseHeight}
        aria-valuemin={MIN_PANEL}
        aria-valuemax={maxHeight}
        tabIndex={0}
        onKeyDown={onSplitterKey}
        onMouseDown={(e) => {
          e.preventDefault();
          startDrag();
        }}
        className={`h-1 w-full shrink-0 cursor-row-resize outline-none hover:bg-blue-500 focus-visible:bg-blue-500 ${dragging ? "bg-blue-500" : "bg-gray-200 dark:bg-gray-800"}`}
      />
      <ResponsePanel
        response={request.response}
        failure={request.failure}
        height={responseHeight}
      />
    </div>
  );
}
