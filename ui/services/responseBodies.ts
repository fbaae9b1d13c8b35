// Response bodies the host keeps by id: fetched from the private origin as bytes, released
// when no view needs them any more.
import type { HttpResponse } from "../types/request";
import { callHost } from "./hostCommands";
import { bodyUrl, readBodyBytes } from "./responseBodyStream";
import { t } from "../i18n";

/** Whether the record's `body` text is the whole body, or the body waits in the host. */
export function bodyIsInline(response: HttpResponse): boolean {
  return !response.body_id || response.body !== "" || (response.sizes?.decoded ?? 0) === 0;
}

export type BodyPart = "text" | "raw";

export { bodyUrl };

export function fetchResponseBody(id: string, part: BodyPart): Promise<ArrayBuffer> {
  return readBodyBytes(bodyUrl(id, part));
}

/** Fire and forget: a body already gone is not an error. */
export function releaseResponseBody(id: string): void {
  callHost("release_response", { id }).catch(() => undefined);
}

/**
 * Asks for a file in the system's save dialog, then has the host write the body's exact bytes
 * there; the page only passes the path. False when the dialog was cancelled.
 */
export async function saveResponseBody(id: string, suggestedName: string): Promise<boolean> {
  const path = await callHost("open_file_dialog", {
    kind: "save",
    title: t("response.saveTitle"),
    suggested_name: suggestedName,
  });
  if (path === null) return false;
  await callHost("save_response", { id, path });
  return true;
}
