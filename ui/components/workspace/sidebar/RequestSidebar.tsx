import { useEffect, useMemo, useState } from "react";
import { FilePlus, FolderPlus, Search } from "lucide-react";
import { toast } from "../../Toasts";
import { methodColor } from "../../../services/methodColors";
import { requestController } from "../../../services/RequestController";
import type { RequestRecord } from "../../../services/RequestTypes";
import { useRequestStore } from "../../../stores/RequestStore";
import { CreateRequestDialog } from "./CreateRequestDialog";
import { filterRequests } from "./filterRequests";

const NO_REQUESTS: RequestRecord[] = [];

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
  const requests = useRequestStore((s) => s.requestsByProject[projectId] ?? NO_REQUESTS);
  const [filter, setFilter] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);

  useEffect(() => {
    // A project's rows are read once per run; a project still empty is asked again.
    const loaded = useRequestStore.getState().requestsByProject[projectId];
    if ((loaded?.length ?? 0) > 0 || !projectId) return;
    void requestController.getRequests(projectId);
  }, [projectId]);

  const shown = useMemo(() => filterRequests(requests, filter), [requests, filter]);

  const handleCreate = async (name: string, method: string) => {
    try {
      const created = await requestController.createRequest(projectId, name, method);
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
            onClick={() => setDialogOpen(true)}
            className="flex flex-1 items-center justify-center gap-1 rounded-lg bg-[#0E61B1] px-3 py-2 text-sm font-medium text-white hover:bg-[#0b4f91]"
          >
            <FilePlus size={14} /> New Request
          </button>
          <button
            type="button"
            title="New Folder"
            aria-label="New Folder"
            onClick={() => toast.info("Folder not implemented yet")}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 dark:text-gray-400 dark:hover:bg-gray-800"
          >
            <FolderPlus size={16} />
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
            placeholder="Filter..."
            aria-label="Filter requests"
            className="w-full rounded-lg border border-gray-300 bg-white py-1.5 pr-2 pl-8 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-950 dark:text-gray-100"
          />
        </div>
      </div>
      <div className="flex-1 overflow-y-auto p-2">
        {requests.length === 0 ? (
          <p className="mt-6 text-center text-xs text-gray-400 dark:text-gray-500">
            No requests yet. <br /> Create one to get started!
          </p>
        ) : (
          <ul className="space-y-1" aria-label="Requests">
            {shown.map((request) => {
              const selected = !!request.id && !!activeRequestId && request.id === activeRequestId;
              return (
                <li key={request.id}>
                  <button
                    type="button"
                    aria-current={selected ? "true" : undefined}
                    onClick={() => onSelectRequest(request)}
                    className={`flex w-full cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-gray-200 dark:hover:bg-gray-800 ${
                      selected
                        ? "bg-blue-100 font-bold text-gray-900 dark:bg-blue-950 dark:text-white"
                        : "text-gray-700 dark:text-gray-300"
                    }`}
                  >
                    <span
                      className="w-8 shrink-0 text-[10px] font-bold uppercase"
                      style={{ color: methodColor(request.method) }}
                    >
                      {request.method}
                    </span>
                    <span className="min-w-0 flex-1 truncate">{request.name}</span>
                    {request.is_dirty && (
                      <span
                        aria-label="Unsaved changes"
                        className="h-2 w-2 shrink-0 rounded-full bg-orange-500"
                      />
                    )}
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
      <CreateRequestDialog
        isOpen={dialogOpen}
        onClose={() => setDialogOpen(false)}
        onCreate={handleCreate}
      />
    </aside>
  );
}
