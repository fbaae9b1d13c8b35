// Reading a kept body from the private origin into one buffer. Apart from responseBodies.ts so
// the body worker can use it without the page's bridge and React.
import { coreT } from "../i18n/core";

/** Path of a kept body on the page's own origin: "text" for the views, "raw" as received. */
export function bodyUrl(id: string, part: "text" | "raw"): string {
  return `/__response/${encodeURIComponent(id)}/${part}`;
}

/** Bytes `offset` to `offset + length` of the body as received (fewer at its end). */
export function bodyWindowUrl(id: string, offset: number, length: number): string {
  return `/__response/${encodeURIComponent(id)}/bytes/${offset}/${length}`;
}

/**
 * The whole answer as one buffer. With a Content-Length the pieces are copied into a buffer of
 * that size as they arrive, so a large body is not held twice (pieces and the joined copy);
 * `arrived` is then told the buffer and how much of it is filled after each piece.
 */
export async function readBodyBytes(
  url: string,
  arrived?: (buffer: Uint8Array, filled: number) => void,
): Promise<ArrayBuffer> {
  const answer = await fetch(url);
  if (!answer.ok) throw new Error(coreT("errors.bodyGone", { status: answer.status }));
  const length = answer.headers.get("content-length");
  const declared = length === null ? NaN : Number(length);
  if (!answer.body || !Number.isSafeInteger(declared) || declared < 0) return answer.arrayBuffer();
  const reader = answer.body.getReader();
  let out = new Uint8Array(declared);
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (size + value.length > out.length) {
      // More than declared: grow rather than lose bytes.
      const grown = new Uint8Array(Math.max(out.length * 2, size + value.length));
      grown.set(out.subarray(0, size));
      out = grown;
    }
    out.set(value, size);
    size += value.length;
    arrived?.(out, size);
  }
  return size === out.length ? out.buffer : out.buffer.slice(0, size);
}
