// Puts a read curl command into the app: over the open request as unsaved edits, or as a new
// saved request of a project.
import { requestController } from "../RequestController";
import { authData } from "../requestParts/auth";
import type { RequestRecord, RequestUpdate } from "../../types/request";
import { useRequestStore } from "../../stores/RequestStore";
import type { ImportedRequest } from "./parseCurl";
import { t } from "../../i18n";

/** The record fields the command gives; every part is replaced, nothing of the old one stays. */
export function importedFields(imported: ImportedRequest): Omit<RequestUpdate, "id"> {
  return {
    method: imported.method,
    url: imported.url,
    params: imported.params,
    headers: JSON.stringify(imported.headers),
    auth_type: imported.auth.type,
    auth_data: authData(imported.auth),
    body_type: imported.bodyType,
    body: imported.body,
    options: JSON.stringify(imported.options),
  };
}

/** The toast text for options the request cannot hold, or null when all were carried. */
export function notCarriedMessage(imported: ImportedRequest): string | null {
  if (imported.notCarried.length === 0) return null;
  return t("sidebar.curl.notCarried", { parts: imported.notCarried.join(", ") });
}

/** A name for a new request: the address without scheme and query. */
export function importedName(imported: ImportedRequest): string {
  const name = imported.url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "").replace(/[?#].*$/, "");
  return name.length > 80 ? `${name.slice(0, 79)}…` : name || "Imported request";
}

/** Fills the request in the editor; it becomes dirty until saved. */
export function applyToRequest(request: RequestRecord, imported: ImportedRequest): void {
  const fields = importedFields(imported);
  useRequestStore.getState().updateRequest({
    ...fields,
    params: imported.params.map((p) => ({ ...p, request_id: request.id })),
    // Drafts of other body types belonged to the request that is being replaced.
    body_drafts: {},
    id: request.id,
    project_id: request.project_id,
    is_dirty: true,
  });
}

/** Creates and saves a new request of the project from the command. */
export async function createFromCurl(
  projectId: string,
  imported: ImportedRequest,
): Promise<RequestRecord> {
  const created = await requestController.createRequest(
    projectId,
    importedName(imported),
    imported.method,
  );
  const saved = await requestController.updateRequest(created.id, projectId, {
    ...importedFields(imported),
    params: imported.params.map((p) => ({ ...p, request_id: created.id })),
  });
  if (!saved) throw new Error(t("errors.importedNotSaved"));
  const stored = useRequestStore
    .getState()
    .requestsByProject[projectId]?.find((r) => r.id === created.id);
  return stored ?? created;
}
