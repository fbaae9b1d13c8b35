// Reading a kept body from the private origin into one buffer. Apart from responseBodies.ts so
// the body worker can use it without the page's bridge and React.
import { coreT } from "../i18n/core";
import { PACKED_ANSWERS } from "./packedTransport";

/**
 * Path of a kept body on the page's own origin: "text" for the views, "raw" as received. The
 * text comes packed as gzip where that is faster (readBodyBytes inflates it); the raw bytes are
 * mostly binary, which does not pack.
 */
export function bodyUrl(id: string, part: "text" | "raw"): string {
  const path = `/__response/${encodeURIComponent(id)}/${part}`;
  return part === "text" && PACKED_ANSWERS ? `${path}/gzip` : path;
}

/** The header a packed answer gives the length of its bytes once inflated in. */
const UNPACKED_LENGTH = "x-unpacked-length";

/** Bytes `offset` to `offset + length` of the body as received (fewer at its end). */
export function bodyWindowUrl(id: string, offset: number, length: number): string {
  return `/__response/${encodeURIComponent(id)}/bytes/${offset}/${length}`;
}

/**
 * The whole answer as one buffer, inflated when it came packed. With a known length the pieces
 * are copied into a buffer of that size as they arrive (and are inflated), so a large body is not
 * held twice (pieces and the joined copy, or packed and inflated); `arrived` is then told the
 * buffer and how much of it is filled after each piece.
 */
export async function readBodyBytes(
  url: string,
  arrived?: (buffer: Uint8Array, filled: number) => void,
): Promise<ArrayBuffer> {
  const answer = await fetch(url);
  if (!answer.ok) throw new Error(coreT("errors.bodyGone", { status: answer.status }));
  const unpacked = answer.headers.get(UNPACKED_LENGTH);
  const length = unpacked ?? answer.headers.get("content-length");
  const declared = length === null ? NaN : Number(length);
  const stream =
    unpacked === null
      ? answer.body
      : (answer.body ?? (await answer.blob()).stream()).pipeThrough(
          new DecompressionStream("gzip"),
        );
  if (!stream || !Number.isSafeInteger(declared) || declared < 0) {
    return new Response(stream).arrayBuffer();
  }
  const reader = stream.getReader();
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
