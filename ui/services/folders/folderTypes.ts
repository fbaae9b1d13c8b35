// A folder of requests: a `collections` row. Folders nest through `parent_id` (null at the root).

export interface Folder {
  id: string;
  project_id: string;
  parent_id: string | null;
  name: string;
  created_at?: string;
}

export function isFolder(value: unknown): value is Folder {
  if (typeof value !== "object" || value === null) return false;
  const f = value as Record<string, unknown>;
  return (
    typeof f.id === "string" &&
    typeof f.project_id === "string" &&
    (f.parent_id === null || typeof f.parent_id === "string") &&
    typeof f.name === "string"
  );
}

/** Something the sidebar moves: a folder or a request, by id. */
export interface TreeItemRef {
  kind: "folder" | "request";
  id: string;
}
