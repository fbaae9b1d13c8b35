// Response bodies the host keeps by id: fetched from the private origin as bytes, released
// when no view needs them any more.
import type { HttpResponse } from "../types/request";
import { callHost } from "./hostCommands";
import { bodyHeadUrl, bodyUrl, MAX_BODY_WINDOW, readBodyBytes } from "./responseBodyStream";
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

/**
 * The head of a kept body, more than `limit` bytes of it (all when shorter): read as a stream
 * and cancelled once enough has come, so a 100 MB body is not copied whole for its head.
 */
export async function fetchResponseHead(
  id: string,
  part: BodyPart,
  limit: number,
): Promise<Uint8Array> {
  // The host makes a head of the text from the start of the bytes: a large body that is not
  // UTF-8 has no whole text made just for its head.
  const headOnly = part === "text" && limit < MAX_BODY_WINDOW;
  const answer = await fetch(headOnly ? bodyHeadUrl(id, limit + 1) : bodyUrl(id, part));
  if (!answer.ok) throw new Error(t("errors.bodyGone", { status: answer.status }));
  const reader = answer.body?.getReader();
  if (!reader) return new Uint8Array(await answer.arrayBuffer());
  const pieces: Uint8Array[] = [];
  let size = 0;
  while (size <= limit) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    size += value.length;
  }
  if (size > limit) await reader.cancel().catch(() => undefined);
  const head = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    head.set(piece, at);
    at += piece.length;
  }
  return head;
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
