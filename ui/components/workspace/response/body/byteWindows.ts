// A body's bytes read a window at a time, for views that show only a few rows of a large body:
// the page never holds the whole of it.
import { bodyWindowUrl } from "../../../../services/responseBodyStream";
import type { HttpResponse } from "../../../../types/request";
import { coreT } from "../../../../i18n/core";

export const WINDOW_BYTES = 64 * 1024;
/** Windows kept at once; the ones farthest from the last read go first. */
export const KEPT_WINDOWS = 8;

export interface ByteSource {
  /** Bytes in all. */
  length: number;
  /** Window `index`: the bytes from `index * WINDOW_BYTES`, fewer at the end. */
  read(index: number): Promise<Uint8Array>;
}

/** The windows that hold bytes `start` to `end`. */
export function windowsFor(start: number, end: number): number[] {
  const indexes: number[] = [];
  if (end <= start) return indexes;
  const last = Math.floor((end - 1) / WINDOW_BYTES);
  for (let i = Math.floor(start / WINDOW_BYTES); i <= last; i++) indexes.push(i);
  return indexes;
}

/** `windows` with `index` added, and no more than KEPT_WINDOWS of them. */
export function keepNear(
  windows: ReadonlyMap<number, Uint8Array>,
  index: number,
  bytes: Uint8Array,
): Map<number, Uint8Array> {
  const kept = new Map(windows).set(index, bytes);
  const byDistance = [...kept.keys()].sort((a, b) => Math.abs(b - index) - Math.abs(a - index));
  for (const far of byDistance.slice(0, Math.max(0, kept.size - KEPT_WINDOWS))) kept.delete(far);
  return kept;
}

export function memorySource(bytes: Uint8Array): ByteSource {
  return {
    length: bytes.length,
    read: (index) =>
      Promise.resolve(bytes.subarray(index * WINDOW_BYTES, (index + 1) * WINDOW_BYTES)),
  };
}

/** A body kept in the host, read from the private origin a window at a time. */
export function keptSource(id: string, length: number): ByteSource {
  return {
    length,
    read: async (index) => {
      const answer = await fetch(bodyWindowUrl(id, index * WINDOW_BYTES, WINDOW_BYTES));
      if (!answer.ok) throw new Error(coreT("errors.bodyGone", { status: answer.status }));
      return new Uint8Array(await answer.arrayBuffer());
    },
  };
}

/** The bytes as received; an older record without an id has only its text's UTF-8. */
export function responseBytes(response: HttpResponse): ByteSource {
  if (response.body_id) return keptSource(response.body_id, response.sizes?.body ?? 0);
  return memorySource(new TextEncoder().encode(response.body));
}
