// The sidebar's tree of folders and requests: windowed, keyboard-driven, with drag and drop.
import { useEffect, useRef, useState, type DragEvent, type KeyboardEvent } from "react";
import { ChevronDown, ChevronRight, Folder as FolderIcon, FolderOpen } from "lucide-react";
import { toast } from "../../Toasts";
import { folderController } from "../../../services/folders/FolderController";
import { canMoveInto, type TreeRow } from "../../../services/folders/folderTree";
import type { Folder, TreeItemRef } from "../../../services/folders/folderTypes";
import type { RequestRecord } from "../../../types/request";
import { useWindowedRows } from "../response/useWindowedRows";
import type { SidebarActions } from "./SidebarDialogs";
import { MethodLabel, methodLabelId } from "./MethodLabel";
import { TreeItemMenu, type MenuAction } from "./TreeItemMenu";
import { useTranslation } from "../../../i18n";
import { hostError } from "../../../i18n/hostTexts";

export const ROW_HEIGHT = 30;
const PATH_ROW_HEIGHT = 42;

export interface RequestTreeProps {
  projectId: string;
  rows: TreeRow[];
  folders: readonly Folder[];
  activeRequestId?: string;
  onSelectRequest: (request: RequestRecord) => void;
  onNewRequestIn: (folderId: string) => void;
  actions: SidebarActions;
}

function rowKey(row: TreeRow): string {
  return row.kind === "folder" ? `f:${row.folder.id}` : `r:${row.request.id}`;
}

/** Where a drop on this row puts things: into the folder, or beside the request. */
function dropTarget(row: TreeRow | undefined): string | null {
  if (!row) return null;
  return row.kind === "folder" ? row.folder.id : row.request.collection_id;
}

export function RequestTree({
  projectId,
  rows,
  folders,
  activeRequestId,
  onSelectRequest,
  onNewRequestIn,
  actions,
}: RequestTreeProps) {
  const { t } = useTranslation();
  const scroller = useRef<HTMLDivElement>(null);
  const height = rows.some((r) => r.kind === "request" && r.path) ? PATH_ROW_HEIGHT : ROW_HEIGHT;
  const view = useWindowedRows(scroller, rows.length, height);
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const dragged = useRef<TreeItemRef | null>(null);
  const [dropOn, setDropOn] = useState<string | null | undefined>(undefined);

  const activeIndex = rows.findIndex(
    (r) => r.kind === "request" && r.request.id === activeRequestId,
  );
  const focusIndex = Math.max(
    0,
    focusKey === null ? activeIndex : rows.findIndex((r) => rowKey(r) === focusKey),
  );

  // Keeps the focused row drawn and focused as arrows move it.
  const focusRow = (index: number) => {
    const row = rows[Math.max(0, Math.min(rows.length - 1, index))];
    if (!row) return;
    const el = scroller.current;
    const at = view.top(rows.indexOf(row));
    if (el && (at < el.scrollTop || at + height > el.scrollTop + el.clientHeight)) {
      el.scrollTop = at - el.clientHeight / 2;
    }
    setFocusKey(rowKey(row));
  };
  useEffect(() => {
    if (focusKey === null) return;
    const el = scroller.current?.querySelector<HTMLElement>(`[data-key="${CSS.escape(focusKey)}"]`);
    if (el && scroller.current?.contains(document.activeElement)) el.focus();
  }, [focusKey, view.first]);

  const toggle = (folder: Folder, open: boolean) =>
    void folderController.setOpen(projectId, folder.id, open);

  // The command of a key on the focused row, if that key means anything there.
  const commandFor = (event: KeyboardEvent, row: TreeRow): (() => void) | undefined => {
    const moves: Record<string, number> = {
      ArrowDown: focusIndex + 1,
      ArrowUp: focusIndex - 1,
      Home: 0,
      End: rows.length - 1,
    };
    const key = event.key;
    if (key in moves) return () => focusRow(moves[key]);
    if (row.kind === "folder") {
      const folder = row.folder;
      const folderKeys: Record<string, () => void> = {
        ArrowRight: () => toggle(folder, true),
        ArrowLeft: () => toggle(folder, false),
        Enter: () => toggle(folder, !row.open),
        " ": () => toggle(folder, !row.open),
        F2: () => actions.renameFolder(folder),
        Delete: () => actions.deleteFolder(folder),
      };
      return folderKeys[key];
    }
    const request = row.request;
    if ((event.ctrlKey || event.metaKey) && key.toLowerCase() === "d")
      return () => actions.duplicateRequest(request);
    const requestKeys: Record<string, () => void> = {
      Enter: () => onSelectRequest(request),
      " ": () => onSelectRequest(request),
      F2: () => actions.renameRequest(request),
      Delete: () => actions.deleteRequest(request),
    };
    return requestKeys[key];
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const row = rows[focusIndex];
    const command = row && commandFor(event, row);
    if (!command) return;
    event.preventDefault();
    command();
  };

  const onDragOver = (event: DragEvent, target: string | null) => {
    const item = dragged.current;
    if (!item || !canMoveInto(folders, item, target)) return;
    event.preventDefault();
    event.stopPropagation();
    event.dataTransfer.dropEffect = "move";
    setDropOn(target);
  };
  const onDrop = (event: DragEvent, target: string | null) => {
    const item = dragged.current;
    dragged.current = null;
    setDropOn(undefined);
    if (!item || !canMoveInto(folders, item, target)) return;
    event.preventDefault();
    event.stopPropagation();
    folderController.move(projectId, item, target).then(
      (moved) => {
        if (!moved) toast.error(t("sidebar.moveRefused"));
      },
      (error: unknown) => toast.error(t("sidebar.moveFailed", { error: hostError(error) })),
    );
  };

  const menuFor = (row: TreeRow): MenuAction[] =>
    row.kind === "folder"
      ? [
          { label: t("sidebar.newRequest"), run: () => onNewRequestIn(row.folder.id) },
          { label: t("sidebar.newFolder"), run: () => actions.newFolder(row.folder.id) },
          { label: t("sidebar.menu.rename"), run: () => actions.renameFolder(row.folder) },
          { label: t("common.delete"), run: () => actions.deleteFolder(row.folder), danger: true },
        ]
      : [
          { label: t("sidebar.menu.rename"), run: () => actions.renameRequest(row.request) },
          { label: t("sidebar.menu.duplicate"), run: () => actions.duplicateRequest(row.request) },
          { label: t("sidebar.menu.moveTo"), run: () => actions.moveRequest(row.request) },
          { label: t("sidebar.menu.copyAsCurl"), run: () => actions.copyAsCurl(row.request) },
          { label: t("sidebar.menu.copyAsCode"), run: () => actions.copyAsCode(row.request) },
          {
            label: t("common.delete"),
            run: () => actions.deleteRequest(row.request),
            danger: true,
          },
        ];

  const drawn = rows.slice(view.first, view.last);
  return (
    <div
      ref={scroller}
      className="min-h-0 flex-1 overflow-y-auto p-2"
      onDragOver={(e) => onDragOver(e, null)}
      onDragLeave={() => setDropOn(undefined)}
      onDrop={(e) => onDrop(e, null)}
    >
      <div
        role="tree"
        aria-label={t("workspace.sidebarTabs.Requests")}
        onKeyDown={onKeyDown}
        className={`relative rounded-md ${dropOn === null ? "outline-2 outline-[#0E61B1]/50 outline-dashed" : ""}`}
        style={{ height: view.extent }}
      >
        {drawn.map((row, i) => {
          const index = view.first + i;
          const key = rowKey(row);
          const selected =
            row.kind === "request" && !!activeRequestId && row.request.id === activeRequestId;
          const name = row.kind === "folder" ? row.folder.name : row.request.name;
          const target = dropTarget(row);
          const highlighted = row.kind === "folder" && dropOn === row.folder.id;
          return (
            <div
              key={key}
              data-key={key}
              role="treeitem"
              aria-level={row.depth + 1}
              aria-expanded={row.kind === "folder" ? row.open : undefined}
              aria-selected={row.kind === "request" ? selected : undefined}
              aria-label={name}
              aria-describedby={row.kind === "request" ? methodLabelId(row.request.id) : undefined}
              tabIndex={index === focusIndex ? 0 : -1}
              draggable
              onDragStart={(e) => {
                dragged.current =
                  row.kind === "folder"
                    ? { kind: "folder", id: row.folder.id }
                    : { kind: "request", id: row.request.id };
                e.dataTransfer.effectAllowed = "move";
                e.dataTransfer.setData("text/plain", name);
              }}
              onDragEnd={() => {
                dragged.current = null;
                setDropOn(undefined);
              }}
              onDragOver={(e) => onDragOver(e, target)}
              onDrop={(e) => onDrop(e, target)}
              onFocus={() => setFocusKey(key)}
              onClick={() =>
                row.kind === "folder" ? toggle(row.folder, !row.open) : onSelectRequest(row.request)
              }
              style={{ top: view.top(index), height, paddingLeft: 8 + row.depth * 14 }}
              className={`group absolute right-0 left-0 flex cursor-pointer items-center gap-1.5 rounded-md pr-1 text-sm outline-none focus-visible:ring-2 focus-visible:ring-[#0E61B1] ${
                highlighted ? "bg-blue-50 ring-2 ring-[#0E61B1]/60 dark:bg-blue-950" : ""
              } ${
                selected
                  ? "bg-blue-100 font-bold text-gray-900 dark:bg-blue-950 dark:text-white"
                  : "text-gray-700 hover:bg-gray-200 dark:text-gray-300 dark:hover:bg-gray-800"
              }`}
            >
              {row.kind === "folder" ? (
                <>
                  {row.open ? (
                    <ChevronDown size={14} aria-hidden="true" className="shrink-0 text-gray-400" />
                  ) : (
                    <ChevronRight size={14} aria-hidden="true" className="shrink-0 text-gray-400" />
                  )}
                  {row.open ? (
                    <FolderOpen size={14} aria-hidden="true" className="shrink-0 text-amber-500" />
                  ) : (
                    <FolderIcon size={14} aria-hidden="true" className="shrink-0 text-amber-500" />
                  )}
                  <span className="min-w-0 flex-1 truncate">{row.folder.name}</span>
                </>
              ) : (
                <>
                  <MethodLabel method={row.request.method} id={methodLabelId(row.request.id)} />
                  <span className="flex min-w-0 flex-1 flex-col">
                    <span className="truncate">{row.request.name}</span>
                    {row.path && (
                      <span
                        className="truncate text-[11px] font-normal text-gray-400"
                        data-testid="folder-path"
                      >
                        {row.path}
                      </span>
                    )}
                  </span>
                  {row.request.is_dirty && (
                    <span
                      aria-label={t("workspace.close.title")}
                      className="h-2 w-2 shrink-0 rounded-full bg-orange-500"
                    />
                  )}
                </>
              )}
              <TreeItemMenu name={name} actions={menuFor(row)} />
            </div>
          );
        })}
      </div>
    </div>
  );
}
