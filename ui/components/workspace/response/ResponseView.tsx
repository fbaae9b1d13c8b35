import { useState, type KeyboardEvent } from "react";
import type { HttpResponse } from "../../../types/request";
import { BodyTab } from "./body/BodyTab";
import type { BodyState } from "./body/useResponseBody";
import { HeadersTab, headerPairs } from "./details/HeadersTab";
import { RedirectsTab } from "./details/RedirectsTab";
import { TimingTab } from "./details/TimingTab";
import { useTranslation } from "../../../i18n";

type Tab = "Body" | "Headers" | "Timing" | "Redirects";

export interface ResponseViewProps {
  response: HttpResponse;
  body: BodyState;
  onCopy: (text: string, what: string) => void;
  onSave: () => void;
}

/** The tabs of one response; Ctrl+F anywhere inside opens the find bar over the body. */
export function ResponseView({ response, body, onCopy, onSave }: ResponseViewProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<Tab>("Body");
  const [findOpen, setFindOpen] = useState(false);
  const hops = response.redirects ?? [];
  const tabs: Tab[] = [
    "Body",
    "Headers",
    "Timing",
    ...(hops.length > 0 ? ["Redirects" as Tab] : []),
  ];
  const shown = tabs.includes(tab) ? tab : "Body";

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if ((e.ctrlKey || e.metaKey) && !e.shiftKey && e.key.toLowerCase() === "f") {
      e.preventDefault();
      setTab("Body");
      setFindOpen(true);
    }
  };
  const onTabKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const at = tabs.indexOf(shown);
    let next = -1;
    if (e.key === "ArrowRight") next = (at + 1) % tabs.length;
    else if (e.key === "ArrowLeft") next = (at - 1 + tabs.length) % tabs.length;
    else if (e.key === "Home") next = 0;
    else if (e.key === "End") next = tabs.length - 1;
    if (next < 0) return;
    e.preventDefault();
    setTab(tabs[next]);
    const list = e.currentTarget;
    requestAnimationFrame(() =>
      list.querySelector<HTMLElement>(`[data-tab="${tabs[next]}"]`)?.focus(),
    );
  };

  return (
    <div className="flex h-full min-h-0 flex-col" onKeyDown={onKeyDown} tabIndex={-1}>
      <div
        role="tablist"
        aria-label={t("response.title")}
        className="flex gap-4 border-b border-gray-200 px-3 text-xs dark:border-gray-800"
        onKeyDown={onTabKey}
      >
        {tabs.map((name) => (
          <button
            key={name}
            type="button"
            role="tab"
            id={`response-tab-${name}`}
            data-tab={name}
            aria-selected={name === shown}
            aria-controls="response-tabpanel"
            tabIndex={name === shown ? 0 : -1}
            onClick={() => setTab(name)}
            className={`border-b-2 py-1.5 font-medium ${
              name === shown
                ? "border-blue-600 text-blue-700 dark:border-blue-400 dark:text-blue-300"
                : "border-transparent text-gray-500 hover:text-gray-800 dark:text-gray-400 dark:hover:text-gray-200"
            }`}
          >
            {t(`response.tabs.${name}`)}
            {name === "Headers" && (
              <span aria-hidden="true" className="ml-1 text-gray-400">
                ({headerPairs(response).length})
              </span>
            )}
            {name === "Redirects" && (
              <span aria-hidden="true" className="ml-1 text-gray-400">
                ({hops.length})
              </span>
            )}
          </button>
        ))}
      </div>
      <div
        id="response-tabpanel"
        role="tabpanel"
        aria-labelledby={`response-tab-${shown}`}
        className="min-h-0 flex-1 overflow-auto"
      >
        {shown === "Body" && (
          <BodyTab
            response={response}
            body={body}
            findOpen={findOpen}
            onCloseFind={() => setFindOpen(false)}
            onCopy={onCopy}
            onSave={onSave}
          />
        )}
        {shown === "Headers" && <HeadersTab response={response} onCopy={onCopy} />}
        {shown === "Timing" && <TimingTab response={response} />}
        {shown === "Redirects" && <RedirectsTab hops={hops} />}
      </div>
    </div>
  );
}
