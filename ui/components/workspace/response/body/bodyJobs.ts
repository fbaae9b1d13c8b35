// The heavy work on a response body, the same whether it runs in the worker or, where no
// worker can be made (the unit tests), on the caller's thread.
import { query, type JsonValue } from "jsonpath-rfc9535";
import { parseFlatJson, type FlatJson } from "../flatJson";
import { coreT } from "../../../../i18n/core";

export interface LoadedText {
  text: string;
  tree: FlatJson | null;
}

export type FilterOutcome =
  { ok: true; json: string; count: number } | { ok: false; error: string };

/** Expressions longer than this are refused before they reach the parser. */
export const MAX_FILTER_CHARS = 4096;

/**
 * A loaded body as the worker posts it: the text once, the tree without its own reference to
 * it (a message carries a string once per reference, and the body may be 100 MB).
 */
export interface PostedText {
  text: string;
  tree: Omit<FlatJson, "source"> | null;
}

export function packLoaded({ text, tree }: LoadedText): PostedText {
  if (!tree) return { text, tree: null };
  const { source: _source, ...rest } = tree;
  return { text, tree: rest };
}

export function unpackLoaded({ text, tree }: PostedText): LoadedText {
  return { text, tree: tree ? { ...tree, source: text } : null };
}

export function decodeAndParse(buffer: ArrayBuffer): LoadedText {
  const bytes = new Uint8Array(buffer);
  // Valid UTF-8 without a byte-order mark is the text's own encoding: parsed as it is, not
  // encoded again. Anything else is parsed from the decoded text.
  let own = !(bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf);
  let text: string;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    text = new TextDecoder("utf-8").decode(bytes);
    own = false;
  }
  return { text, tree: parseFlatJson(text, true, own ? bytes : undefined) };
}

/** The values an RFC 9535 JSONPath expression selects, as a JSON array text. */
export function runFilter(text: string, expression: string): FilterOutcome {
  if (expression.length > MAX_FILTER_CHARS) {
    return { ok: false, error: coreT("errors.filterTooLong", { limit: MAX_FILTER_CHARS }) };
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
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
  const arrays = [
    tree.kind,
    tree.depth,
    tree.keyStart,
    tree.keyEnd,
    tree.valStart,
    tree.valEnd,
    tree.pair,
    tree.size,
    tree.last,
  ];
  return [...new Set(arrays.map((a) => a.buffer as ArrayBuffer))];
}
