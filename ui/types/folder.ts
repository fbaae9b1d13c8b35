// A folder of requests: a `collections` row. Folders nest through `parent_id` (null at the root).

export interface Folder {
  id: string;
  project_id: string;
  parent_id: string | null;
  name: string;
  created_at?: string;
}

/** Something the sidebar moves: a folder or a request, by id. */
export interface TreeItemRef {
  kind: "folder" | "request";
  id: string;
}
