// Pure tree logic of the sidebar: the rows to draw, descendants, paths and what a delete takes.
import type { RequestRecord } from "../../types/request";
import type { Folder } from "./folderTypes";

export type TreeRow =
  | { kind: "folder"; folder: Folder; depth: number; open: boolean; childCount: number }
  | { kind: "request"; request: RequestRecord; depth: number; path?: string };

function childrenOf(folders: readonly Folder[]): Map<string | null, Folder[]> {
  const known = new Set(folders.map((f) => f.id));
  const map = new Map<string | null, Folder[]>();
  for (const folder of folders) {
    // A parent that is not in the list (deleted elsewhere) puts the folder at the root.
    const parent = folder.parent_id && known.has(folder.parent_id) ? folder.parent_id : null;
    const list = map.get(parent) ?? [];
    list.push(folder);
    map.set(parent, list);
  }
  return map;
}

function requestsByFolder(
  folders: readonly Folder[],
  requests: readonly RequestRecord[],
): Map<string | null, RequestRecord[]> {
  const known = new Set(folders.map((f) => f.id));
  const map = new Map<string | null, RequestRecord[]>();
  for (const request of requests) {
    const parent =
      request.collection_id && known.has(request.collection_id) ? request.collection_id : null;
    const list = map.get(parent) ?? [];
    list.push(request);
    map.set(parent, list);
  }
  return map;
}

/** The visible rows: at each level folders first, then requests, both in list order. */
export function buildTreeRows(
  folders: readonly Folder[],
  requests: readonly RequestRecord[],
  openIds: ReadonlySet<string>,
): TreeRow[] {
  const subFolders = childrenOf(folders);
  const inFolder = requestsByFolder(folders, requests);
  const rows: TreeRow[] = [];
  // Iterative walk: deep nesting must not overflow the stack.
  const stack: Array<{ parent: string | null; depth: number; index: number }> = [
    { parent: null, depth: 0, index: 0 },
  ];
  const seen = new Set<string>();
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    const level = subFolders.get(frame.parent) ?? [];
    if (frame.index < level.length) {
      const folder = level[frame.index++];
      if (seen.has(folder.id)) continue; // a cycle in stored rows is drawn once
      seen.add(folder.id);
      const open = openIds.has(folder.id);
      const childCount =
        (subFolders.get(folder.id)?.length ?? 0) + (inFolder.get(folder.id)?.length ?? 0);
      rows.push({ kind: "folder", folder, depth: frame.depth, open, childCount });
      if (open) stack.push({ parent: folder.id, depth: frame.depth + 1, index: 0 });
      continue;
    }
    for (const request of inFolder.get(frame.parent) ?? []) {
      rows.push({ kind: "request", request, depth: frame.depth });
    }
    stack.pop();
  }
  return rows;
}

/** "Outer / Inner" for a folder id; "" for the root or an unknown id. */
export function folderPath(folders: readonly Folder[], folderId: string | null): string {
  const byId = new Map(folders.map((f) => [f.id, f]));
  const names: string[] = [];
  const seen = new Set<string>();
  let current = folderId ? byId.get(folderId) : undefined;
  while (current && !seen.has(current.id)) {
    seen.add(current.id);
    names.unshift(current.name);
    current = current.parent_id ? byId.get(current.parent_id) : undefined;
  }
  return names.join(" / ");
}

/** Matching requests as flat rows, each with the path of its folder. */
export function filteredRows(
  folders: readonly Folder[],
  matches: readonly RequestRecord[],
): TreeRow[] {
  return matches.map((request) => ({
    kind: "request",
    request,
    depth: 0,
    path: folderPath(folders, request.collection_id),
  }));
}

/** The ids of every folder below `folderId` (not itself). */
export function descendantIds(folders: readonly Folder[], folderId: string): Set<string> {
  const subFolders = childrenOf(folders);
  const out = new Set<string>();
  const queue = [folderId];
  while (queue.length > 0) {
    const id = queue.shift() as string;
    for (const child of subFolders.get(id) ?? []) {
      if (out.has(child.id) || child.id === folderId) continue;
      out.add(child.id);
      queue.push(child.id);
    }
  }
  return out;
}

/** Whether `item` may go into `target` (null: the project root). */
export function canMoveInto(
  folders: readonly Folder[],
  item: { kind: "folder" | "request"; id: string },
  target: string | null,
): boolean {
  if (item.kind === "request" || target === null) return true;
  return target !== item.id && !descendantIds(folders, item.id).has(target);
}

/** What deleting a folder takes with it: sub-folders deleted, requests moved to the root. */
export function deletionSummary(
  folders: readonly Folder[],
  requests: readonly RequestRecord[],
  folderId: string,
): { folders: number; requests: number; folderIds: Set<string> } {
  const below = descendantIds(folders, folderId);
  const folderIds = new Set([folderId, ...below]);
  const moved = requests.filter((r) => r.collection_id && folderIds.has(r.collection_id)).length;
  return { folders: below.size, requests: moved, folderIds };
}
