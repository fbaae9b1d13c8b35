// The shape of each row the page reads from the database, checked as it arrives. Loose objects:
// columns a later migration adds pass through.
import * as v from "valibot";
import type { Project } from "../types/project";
import type { RequestRecord } from "../types/request";
import type { Folder } from "./folders/folderTypes";
import { parseParams } from "./queryString";
import type { ProjectStateRow } from "./workspace/WorkspaceStateRepository";

/** TEXT columns that may hold NULL and that the page shows as empty. */
const textOrEmpty = v.pipe(
  v.nullable(v.string()),
  v.transform((text) => text ?? ""),
);
const optionalText = v.optional(v.nullable(v.string()));

export const projectRow = v.looseObject({
  uid: v.string(),
  name: v.string(),
  description: textOrEmpty,
  iconColor: textOrEmpty,
  lastOpenAt: v.nullish(v.string(), null),
  created_at: v.optional(v.string()),
}) satisfies v.GenericSchema<unknown, Project>;

export const requestRow = v.looseObject({
  id: v.string(),
  collection_id: v.nullable(v.string()),
  project_id: v.string(),
  name: v.string(),
  method: v.string(),
  url: v.string(),
  created_at: v.optional(v.string()),
  body_type: optionalText,
  body: optionalText,
  // The rows arrive as one JSON text (json_group_array); a text that is not a list gives none.
  params: v.pipe(
    v.nullable(v.string()),
    v.transform((text) => parseParams(text)),
  ),
}) satisfies v.GenericSchema<unknown, RequestRecord>;

export const settingRow = v.looseObject({ key: v.string(), value: v.string() });

export const folderRow = v.looseObject({
  id: v.string(),
  project_id: v.string(),
  parent_id: v.nullable(v.string()),
  name: v.string(),
  created_at: v.optional(v.string()),
}) satisfies v.GenericSchema<unknown, Folder>;

export const projectStateRow = v.looseObject({
  project_id: v.string(),
  active_request_id: v.nullable(v.string()),
  environment_id: v.nullable(v.string()),
  open_folders: v.string(),
}) satisfies v.GenericSchema<unknown, ProjectStateRow>;

export const idRow = v.looseObject({ id: v.string() });
export const nameRow = v.looseObject({ name: v.string() });
export const valueRow = v.looseObject({ value: v.string() });
export const parentRow = v.looseObject({ parent_id: v.nullable(v.string()) });
