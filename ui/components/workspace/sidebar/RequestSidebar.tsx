import { useEffect, useMemo, useState } from "react";
import { FilePlus, FolderPlus, Search, SquareTerminal } from "lucide-react";
import { folderController } from "../../../services/folders/FolderController";
import { buildTreeRows, filteredRows } from "../../../services/folders/folderTree";
import type { Folder } from "../../../services/folders/folderTypes";
import { requestController } from "../../../services/RequestController";
import type { RequestRecord } from "../../../types/request";
import { workspaceSession } from "../../../services/workspace/WorkspaceSession";
import { useFolderStore } from "../../../stores/FolderStore";
import { useRequestStore } from "../../../stores/RequestStore";
import { CreateRequestDialog } from "./CreateRequestDialog";
import { filterRequests } from "./filterRequests";
import { RequestTree } from "./RequestTree";
import { useSidebarDialogs } from "./SidebarDialogs";
import { useTranslation } from "../../../i18n";

const NO_REQUESTS: RequestRecord[] = [];
const NO_FOLDERS: Folder[] = [];
const NO_IDS: string[] = [];

export interface RequestSidebarProps {
  projectId: string;
  activeRequestId?: string;
  onSelectRequest: (request: RequestRecord) => void;
}

export function RequestSidebar({
  projectId,
  activeRequestId,
  onSelectRequest,
}: RequestSidebarProps) {
  const { t } = useTranslation();
  const requests = useRequestStore((s) => s.requestsByProject[projectId] ?? NO_REQUESTS);
  const [filter, setFilter] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  // The folder a request made through a folder's menu goes into; null for the root.
  const [createIn, setCreateIn] = useState<string | null>(null);
  const folders = useFolderStore((s) => s.foldersByProject[projectId] ?? NO_FOLDERS);
  const openIds = useFolderStore((s) => s.openFoldersByProject[projectId] ?? NO_IDS);
  const { actions, dialog } = useSidebarDialogs(projectId, onSelectRequest);

  useEffect(() => {
    // A project's rows are read once per run; a project still empty is asked again.
    const loaded = useRequestStore.getState().requestsByProject[projectId];
    if ((loaded?.length ?? 0) > 0 || !projectId) return;
    void requestController
      .getRequests(projectId)
      .then(() => workspaceSession.restoreProject(projectId));
  }, [projectId]);

  useEffect(() => {
    if (projectId && !useFolderStore.getState().foldersByProject[projectId]) {
      void folderController.loadFolders(projectId);
    }
  }, [projectId]);

  const rows = useMemo(
    () =>
      filter === ""
        ? buildTreeRows(folders, requests, new Set(openIds))
        : filteredRows(folders, filterRequests(requests, filter)),
    [folders, requests, openIds, filter],
  );

  const handleCreate = async (name: string, method: string) => {
    try {
      const created = await requestController.createRequest(projectId, name, method);
      if (createIn)
        await folderController.move(projectId, { kind: "request", id: created.id }, createIn);
      onSelectRequest(created);
    } catch (error) {
      console.error("Error creating request", error);
    }
  };

  return (
    <aside className="flex h-full w-64 shrink-0 flex-col border-r border-gray-200 bg-gray-50 dark:border-gray-800 dark:bg-gray-900">
      <div className="space-y-3 border-b border-gray-200 p-3 dark:border-gray-800">
        <div className="flex gap-2">
          <button
            type="button"
            onClick={() => {
              setCreateIn(null);
              setDialogOpen(true);
            }}
            className="flex flex-1 items-center justify-center gap-1 rounded-lg bg-[#0E61B1] px-3 py-2 text-sm font-medium text-white hover:bg-[#0b4f91]"
          >
            <FilePlus size={14} /> {t("sidebar.newRequest")}
          </button>
          <button
            type="button"
            title={t("sidebar.newFolder")}
            aria-label={t("sidebar.newFolder")}
            onClick={() => actions.newFolder(null)}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 dark:text-gray-400 dark:hover:bg-gray-800"
          >
            <FolderPlus size={16} />
          </button>
          <button
            type="button"
            title={t("sidebar.importCurl")}
            aria-label={t("sidebar.importCurl")}
            onClick={actions.importCurl}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 dark:text-gray-400 dark:hover:bg-gray-800"
          >
            <SquareTerminal size={16} />
          </button>
        </div>
        <div className="relative">
          <Search
            size={14}
            className="pointer-events-none absolute top-1/2 left-2.5 -translate-y-1/2 text-gray-400"
          />
          <input
            value={filter}
            onChange={(e) => setFilter(e.target.value)}
            placeholder={t("sidebar.filter")}
            aria-label={t("sidebar.filterLabel")}
            className="w-full rounded-lg border border-gray-300 bg-white py-1.5 pr-2 pl-8 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-950 dark:text-gray-100"
          />
        </div>
      </div>
      {requests.length === 0 && folders.length === 0 ? (
        <p className="mt-6 flex-1 text-center text-xs text-gray-400 dark:text-gray-500">
          {t("sidebar.emptyTitle")} <br /> {t("sidebar.emptyHint")}
        </p>
      ) : (
        <RequestTree
          projectId={projectId}
          rows={rows}
          folders={folders}
          activeRequestId={activeRequestId}
          onSelectRequest={onSelectRequest}
          onNewRequestIn={(folderId) => {
            setCreateIn(folderId);
            setDialogOpen(true);
          }}
          actions={actions}
        />
      )}
      <CreateRequestDialog
        isOpen={dialogOpen}
        onClose={() => setDialogOpen(false)}
        onCreate={handleCreate}
      />
      {dialog}
    </aside>
  );
}
