import type { Folder } from "../../types/folder";

export type { Folder, TreeItemRef } from "../../types/folder";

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
