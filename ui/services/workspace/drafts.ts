// What of a request record is an unsaved edit: everything but identity, placement and run state.
import type { RequestRecord } from "../../types/request";
import { parseParams } from "../queryString";

const NOT_DRAFT = new Set([
  "id",
  "project_id",
  "collection_id",
  "name",
  "created_at",
  "is_dirty",
  "response",
]);

/** The draft text of a record: its editable fields as JSON. */
export function draftOf(record: RequestRecord): string {
  const fields: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(record)) {
    if (!NOT_DRAFT.has(key) && value !== undefined) fields[key] = value;
  }
  return JSON.stringify(fields);
}

/** The record with a stored draft put over it, marked dirty; a draft that does not parse is ignored. */
export function withDraft(record: RequestRecord, data: string): RequestRecord {
  let fields: unknown;
  try {
    fields = JSON.parse(data);
  } catch {
    return record;
  }
  if (typeof fields !== "object" || fields === null || Array.isArray(fields)) return record;
  const editable = Object.fromEntries(
    Object.entries(fields as Record<string, unknown>)
      .filter(
        ([key, value]) =>
          !NOT_DRAFT.has(key) &&
          (key === "params" ||
            value === null ||
            ["string", "number", "boolean"].includes(typeof value)),
      )
      // The query rows are a list: kept only as far as they are well-formed rows.
      .map(([key, value]) => [key, key === "params" ? parseParams(value) : value]),
  );
  return { ...record, ...editable, is_dirty: true };
}
