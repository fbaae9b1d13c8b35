import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { toast } from "../../Toasts";
import {
  applyUrlEdit,
  fieldQueryString,
  joinUrl,
  parseParams,
} from "../../../services/queryString";
import { unknownVariablesMessage } from "../../../services/environments/resolveOutgoing";
import { prepareOutgoing, valuesOf } from "../../../services/requestParts/outgoing";
import { unreadSecretsMessage } from "../../../services/secrets/environmentSecrets";
import { selectedEnvironment } from "../../../stores/EnvironmentStore";
import { requestController } from "../../../services/RequestController";
import type { ParamEntry, RequestChanges, RequestRecord } from "../../../types/request";
import { useRequestStore } from "../../../stores/RequestStore";
import { ResponsePanel } from "../response/ResponsePanel";
import { BodyEditor } from "./BodyEditor";
import { EditorTabs, type EditorTab } from "./EditorTabs";
import { ParamsTable } from "./ParamsTable";
import { AuthorizationPanel } from "./AuthorizationPanel";
import { HeadersTable } from "./HeadersTable";
import { RequestOptionsPanel } from "./RequestOptionsPanel";
import { ResponseNotices } from "./ResponseNotices";
import { UrlBar } from "./UrlBar";
import { type AuthConfig, authData, parseAuth } from "../../../services/requestParts/auth";
import { type HeaderRow, parseHeaderRows } from "../../../services/requestParts/headers";
import {
  type RequestOptions,
  optionDefaults,
  parseOptions,
} from "../../../services/requestParts/options";
import { useSettingsStore } from "../../../stores/SettingsStore";
import { isCurlCommand, parseCurl } from "../../../services/curl/parseCurl";
import { applyToRequest, notCarriedMessage } from "../../../services/curl/importCurl";
import { sendContext } from "../../../services/history/sendContext";
import { MIN_PANEL, useSplitter } from "./useSplitter";
import { startBodyWorker } from "../response/body/bodyClient";
import { preloadShownBody } from "../response/body/useResponseBody";
import { t, useTranslation } from "../../../i18n";
import { hostText } from "../../../i18n/hostTexts";

// Host texts a user can act on are shown as they are; other failures get the general toast.
function userFacingError(error: unknown): string | null {
  if (typeof error !== "string") return null;
  const shown = [
    /^cannot read file /,
    /^request timed out after /,
    /^header "/,
    /^invalid header name /,
    /^invalid value for header /,
  ];
  return shown.some((p) => p.test(error)) ? hostText(error) : null;
}

/**
 * Edits one request. The store record is the one source of truth: every edit is
 * written there at once (marking it dirty) and the fields shown are read back from it.
 */
export function RequestEditor({ request }: { request: RequestRecord }) {
  // Re-renders in a new language; texts come from the module's t, callbacks included.
  useTranslation();
  const method = request.method || "GET";
  const url = request.url || "";
  const body = request.body || "";
  const bodyType = request.body_type || "none";
  const params = useMemo(() => parseParams(request.params), [request.params]);
  const headers = useMemo(() => parseHeaderRows(request.headers), [request.headers]);
  const auth = useMemo(
    () => parseAuth(request.auth_type, request.auth_data),
    [request.auth_type, request.auth_data],
  );
  const options = useMemo(() => parseOptions(request.options), [request.options]);
  const settings = useSettingsStore((state) => state.settings);
  const defaults = useMemo(
    () =>
      optionDefaults({
        request_timeout: settings.request_timeout,
        follow_redirects: settings.follow_redirects,
        ssl_verification: settings.ssl_verification,
      }),
    [settings.request_timeout, settings.follow_redirects, settings.ssl_verification],
  );
  const [notice, setNotice] = useState<string | null>(null);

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
  // Each body type keeps its own content: switching away stores it, switching back restores it.
  const setBodyType = (type: string) => {
    if (type === bodyType) return write({ body_type: type });
    const drafts = { ...request.body_drafts, [bodyType]: body };
    write({ body_type: type, body: drafts[type] ?? "", body_drafts: drafts });
  };
  const onUpdateHeaders = (rows: HeaderRow[]) => write({ headers: JSON.stringify(rows) });
  const onAuthChange = (next: AuthConfig) =>
    write({ auth_type: next.type, auth_data: authData(next) });
  const onOptionsChange = (next: RequestOptions) => write({ options: JSON.stringify(next) });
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

  // A pasted cURL command fills the whole request; any other text is pasted as usual.
  const handleUrlPaste = (text: string): boolean => {
    if (!isCurlCommand(text)) return false;
    const imported = parseCurl(text);
    if ("error" in imported) {
      toast.error(t("workspace.editor.curlFailed", { error: imported.error }));
      return true;
    }
    applyToRequest(request, imported);
    setDraft(null);
    const note = notCarriedMessage(imported);
    if (note) toast.info(note);
    return true;
  };

  // Send and save read the latest record, also when called from a window listener.
  const latest = useRef({
    request,
    method,
    url,
    body,
    bodyType,
    params,
    headers,
    auth,
    options,
    defaults,
  });
  // eslint-disable-next-line react-hooks/refs -- nothing renders from it; written here so a handler never reads an older render's values
  latest.current = {
    request,
    method,
    url,
    body,
    bodyType,
    params,
    headers,
    auth,
    options,
    defaults,
  };

  const handleCancel = useCallback(() => {
    void requestController.cancelRequest(latest.current.request.id);
  }, []);

  const handleSend = useCallback(async () => {
    const cur = latest.current;
    if (cur.url === "" || useRequestStore.getState().sendingIds[cur.request.id]) return;
    const environment = selectedEnvironment(cur.request.project_id);
    const values = valuesOf(environment?.variables ?? [], true);
    const prepared = prepareOutgoing(
      {
        method: cur.method,
        url: cur.url,
        params: cur.params,
        headers: cur.headers,
        auth: cur.auth,
        bodyType: cur.bodyType,
        body: cur.body,
        options: cur.options,
      },
      cur.defaults,
      values,
      crypto.randomUUID(),
    );
    if ("error" in prepared) {
      toast.error(prepared.error);
      return;
    }
    if (prepared.unknown.length > 0) {
      toast.error(
        unreadSecretsMessage(prepared.unknown, environment?.variables ?? []) ??
          unknownVariablesMessage(prepared.unknown),
      );
      return;
    }
    const args = prepared.args;
    if (prepared.skipped.length > 0)
      toast.error(t("workspace.editor.notSent", { parts: prepared.skipped.join("; ") }));
    setNotice(null);
    // A large answer is fetched and parsed in the body worker: it starts while the host works.
    startBodyWorker();
    try {
      await requestController.sendRequest(
        cur.request,
        args,
        sendContext(cur.request.project_id, cur, values),
        // The body's load starts before the page draws the answer around it.
        preloadShownBody,
      );
    } catch (error) {
      // The panel shows the host's text; the toast only says that it happened.
      console.error(error);
      if (error === "request cancelled") setNotice(t("workspace.editor.cancelled"));
      else toast.error(userFacingError(error) ?? t("workspace.editor.sendFailed"));
    }
  }, []);

  useEffect(() => {
    if (!isSending) return;
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.key === "Escape") handleCancel();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isSending, handleCancel]);

  const handleSave = useCallback(async () => {
    const cur = latest.current;
    const saved = await requestController.updateRequest(cur.request.id, cur.request.project_id, {
      url: cur.url,
      method: cur.method,
      body: cur.body,
      body_type: cur.bodyType,
      params: cur.params,
      headers: JSON.stringify(cur.headers),
      auth_type: cur.auth.type,
      auth_data: authData(cur.auth),
      options: JSON.stringify(cur.options),
    });
    if (saved) toast.success(t("workspace.editor.saved"));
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
        handleCancel={handleCancel}
        handleSave={handleSave}
        handleMethodChange={handleMethodChange}
        handleUrlChange={handleUrlChange}
        handleUrlBlur={() => setDraft(null)}
        handleUrlPaste={handleUrlPaste}
      />
      <EditorTabs
        activeTab={activeTab}
        setActiveTab={setActiveTab}
        marked={auth.type !== "none" ? ["Authorization"] : []}
      />
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {activeTab === "Body" && (
          <BodyEditor body={body} setBody={setBody} bodyType={bodyType} setBodyType={setBodyType} />
        )}
        {activeTab === "Query Params" && <ParamsTable params={params} onUpdate={onUpdateParams} />}
        {activeTab === "Authorization" && (
          <AuthorizationPanel auth={auth} onChange={onAuthChange} />
        )}
        {activeTab === "Headers" && <HeadersTable rows={headers} onUpdate={onUpdateHeaders} />}
        {activeTab === "Settings" && (
          <RequestOptionsPanel options={options} defaults={defaults} onChange={onOptionsChange} />
        )}
      </div>
      <div
        role="separator"
        aria-orientation="horizontal"
        aria-label={t("workspace.editor.resize")}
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
      <ResponseNotices
        notice={notice}
        unverified={!!request.response && !!request.response_unverified}
      />
    </div>
  );
}
