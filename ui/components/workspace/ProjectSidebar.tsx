import type { KeyboardEvent } from "react";
import type { RequestRecord } from "../../types/request";
import { type SidebarTab, useHistoryStore } from "../../stores/HistoryStore";
import { moveIndex } from "../listKeys";
import { HistoryPanel } from "./history/HistoryPanel";
import { RequestSidebar } from "./sidebar/RequestSidebar";
import { useTranslation } from "../../i18n";

const TABS: readonly SidebarTab[] = ["Requests", "History"];

export interface ProjectSidebarProps {
  projectId: string;
  activeRequestId?: string;
  onSelectRequest: (request: RequestRecord) => void;
}

/** The project's column: its saved requests, or the history of what was sent. */
export function ProjectSidebar({
  projectId,
  activeRequestId,
  onSelectRequest,
}: ProjectSidebarProps) {
  const { t } = useTranslation();
  const tab = useHistoryStore((s) => s.sidebarTabByProject[projectId] ?? "Requests");
  const setTab = (next: SidebarTab) => useHistoryStore.getState().setSidebarTab(projectId, next);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const moved = moveIndex(event.key, TABS.indexOf(tab), TABS.length, true);
    if (moved === null) return;
    event.preventDefault();
    setTab(TABS[moved]);
    event.currentTarget.querySelectorAll<HTMLElement>("[role=tab]")[moved]?.focus();
  };
  return (
    <div className="flex h-full w-64 shrink-0 flex-col">
      <div
        role="tablist"
        aria-label={t("workspace.sidebar")}
        onKeyDown={onKeyDown}
        className="flex shrink-0 border-r border-b border-gray-200 bg-gray-50 px-3 dark:border-gray-800 dark:bg-gray-900"
      >
        {TABS.map((name) => {
          const active = name === tab;
          return (
            <button
              key={name}
              type="button"
              role="tab"
              aria-selected={active}
              tabIndex={active ? 0 : -1}
              onClick={() => setTab(name)}
              className={`flex-1 border-b-2 py-2 text-sm outline-none focus-visible:ring-2 focus-visible:ring-blue-500 ${
                active
                  ? "border-[#0E61B1] font-medium text-[#0E61B1] dark:border-blue-400 dark:text-blue-300"
                  : "border-transparent text-gray-500 hover:text-gray-800 dark:text-gray-400 dark:hover:text-gray-200"
              }`}
            >
              {t(`workspace.sidebarTabs.${name}`)}
            </button>
          );
        })}
      </div>
      <div className="flex min-h-0 flex-1">
        {tab === "Requests" ? (
          <RequestSidebar
            projectId={projectId}
            activeRequestId={activeRequestId}
            onSelectRequest={onSelectRequest}
          />
        ) : (
          <HistoryPanel projectId={projectId} />
        )}
      </div>
    </div>
  );
}
