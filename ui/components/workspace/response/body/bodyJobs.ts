// The heavy work on a response body, the same whether it runs in the worker or, where no
// worker can be made (the unit tests), on the caller's thread.
import { query, type JsonValue } from "jsonpath-rfc9535";
import {
  parseFlatJson,
  parseJsonBytes,
  parseWhileArriving,
  type FlatJson,
  type ParsedBytes,
} from "../flatJson";
import { readBodyBytes } from "../../../../services/responseBodyStream";
import { coreT } from "../../../../i18n/core";

/** A loaded body: its rows (over its UTF-8 bytes) when it is JSON, else its text. */
export interface LoadedBody {
  tree: FlatJson | null;
  text: string | null;
}

export type FilterOutcome =
  { ok: true; json: string; count: number } | { ok: false; error: string };

/** Expressions longer than this are refused before they reach the parser. */
export const MAX_FILTER_CHARS = 4096;

/**
 * Parses the bytes as they are when they are UTF-8 JSON: the page then keeps the bytes and the
 * rows, and no text of the body is made at all (a text of 100 MB would be copied on its way to
 * the page). Bytes that are not UTF-8 are read from their decoded text, as a decoder shows them.
 */
export function decodeAndParse(buffer: ArrayBuffer, early?: EarlyParse): LoadedBody {
  let bytes = new Uint8Array(buffer);
  // A decoder drops a leading byte-order mark; so does the parse.
  const bom = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  if (bom) bytes = bytes.subarray(3);
  const parsed =
    early && !bom && early.bytes.buffer === buffer ? early.done() : parseJsonBytes(bytes);
  if (parsed.tree) return { tree: parsed.tree, text: null };
  const text = new TextDecoder("utf-8").decode(bytes);
  if (parsed.utf8) return { tree: null, text };
  const tree = parseFlatJson(text);
  return tree ? { tree, text: null } : { tree: null, text };
}

/** A parse begun while the body was still arriving into `bytes`. */
interface EarlyParse {
  bytes: Uint8Array;
  done: () => ParsedBytes;
}

/** Parse while the body arrives, a megabyte at a time: less is left to read once it has come. */
const FEED_BYTES = 1 << 20;

/** Fetches a kept body and parses it, mostly while it is still arriving. */
export async function fetchAndParse(url: string, fetched?: () => void): Promise<LoadedBody> {
  let early: (EarlyParse & { fed: (filled: number) => void }) | null = null;
  let fedTo = 0;
  const buffer = await readBodyBytes(url, (bytes, filled) => {
    if (!early) early = { bytes, ...parseWhileArriving(bytes) };
    if (early.bytes !== bytes || filled - fedTo < FEED_BYTES) return;
    fedTo = filled;
    early.fed(filled);
  });
  fetched?.();
  return decodeAndParse(buffer, early ?? undefined);
}

/** The values an RFC 9535 JSONPath expression selects, as a JSON array text. */
export function runFilter(source: string | Uint8Array, expression: string): FilterOutcome {
  if (expression.length > MAX_FILTER_CHARS) {
    return { ok: false, error: coreT("errors.filterTooLong", { limit: MAX_FILTER_CHARS }) };
  }
  let value: unknown;
  try {
    value = JSON.parse(typeof source === "string" ? source : new TextDecoder().decode(source));
  } catch {
    return { ok: false, error: coreT("errors.notJson") };
  }
  try {
    const found = query(value as JsonValue, expression);
    return { ok: true, json: JSON.stringify(found), count: found.length };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

/** The buffers of a parsed tree, handed over to the other side without a copy. */
export function treeBuffers(tree: FlatJson | null): ArrayBuffer[] {
  if (!tree) return [];
  const arrays = [tree.bytes, tree.kind, tree.depth, tree.start, tree.pair];
  return [...new Set(arrays.map((a) => a.buffer as ArrayBuffer))];
}
