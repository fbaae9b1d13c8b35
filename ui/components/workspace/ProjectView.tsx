import { useCallback, useMemo } from "react";
import type { Project } from "../../types/project";
import type { RequestRecord } from "../../types/request";
import { useRequestStore } from "../../stores/RequestStore";
import { RequestEditor } from "./editor/RequestEditor";
import { EnvironmentSelect } from "./environments/EnvironmentSelect";
import { useHistoryStore } from "../../stores/HistoryStore";
import { HistoryEntryView } from "./history/HistoryEntryView";
import { ProjectSidebar } from "./ProjectSidebar";
import { useTranslation } from "../../i18n";

const NO_REQUESTS: RequestRecord[] = [];

export function ProjectView({ project }: { project: Project }) {
  const uid = project.uid;
  const { t } = useTranslation();
  const requests = useRequestStore((s) => s.requestsByProject[uid] ?? NO_REQUESTS);
  const activeId = useRequestStore((s) => s.activeRequestIdByProject[uid]);
  const setActiveRequest = useRequestStore((s) => s.setActiveRequest);
  // While History is on show, its selected entry takes the main area.
  const historyEntry = useHistoryStore((s) =>
    s.sidebarTabByProject[uid] === "History" ? s.selectedByProject[uid] : undefined,
  );

  const selected = useMemo(
    () => (activeId ? requests.find((r) => r.id === activeId) : undefined),
    [requests, activeId],
  );
  const onSelectRequest = useCallback(
    (request: RequestRecord) => setActiveRequest(uid, request.id),
    [setActiveRequest, uid],
  );

  return (
    <div className="flex h-full w-full">
      <ProjectSidebar
        projectId={uid}
        activeRequestId={activeId}
        onSelectRequest={onSelectRequest}
      />
      <div className="flex h-full min-w-0 flex-1 flex-col overflow-hidden bg-white dark:bg-gray-950">
        <header className="flex shrink-0 items-center justify-end border-b border-gray-200 px-4 py-1.5 dark:border-gray-800">
          <EnvironmentSelect projectId={uid} />
        </header>
        <div className="min-h-0 flex-1">
          {historyEntry ? (
            <HistoryEntryView key={historyEntry} entryId={historyEntry} />
          ) : selected ? (
            <RequestEditor key={selected.id} request={selected} />
          ) : (
            <div className="flex h-full items-center justify-center text-gray-400 dark:text-gray-500">
              {t("workspace.selectRequest")}
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
