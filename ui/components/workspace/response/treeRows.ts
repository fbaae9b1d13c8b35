// Which rows of a parsed tree are on show, and the text each row carries.
import {
  afterColon,
  HAS_NAME,
  RowKind,
  rowKind,
  scanNumber,
  scanString,
  skipWs,
  type FlatJson,
} from "./flatJson";

/** The rows on show, in order: position in the list to row index and back. */
export interface RowList extends Iterable<number> {
  readonly length: number;
  at(index: number): number;
  /** Position of the first row on show at or after `row`. */
  lowerBound(row: number): number;
}

function allRows(count: number): RowList {
  return {
    length: count,
    at: (index) => index,
    lowerBound: (row) => Math.max(0, Math.min(count, row)),
    *[Symbol.iterator]() {
      for (let i = 0; i < count; i++) yield i;
    },
  };
}

/** Rows on show as runs [from[k], to[k]): a collapsed node costs a run, not a row table. */
function runsOfRows(from: Int32Array, to: Int32Array): RowList {
  const before = new Int32Array(from.length + 1);
  for (let k = 0; k < from.length; k++) before[k + 1] = before[k] + to[k] - from[k];
  const length = before[from.length];
  return {
    length,
    at(index) {
      let lo = 0;
      let hi = from.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (before[mid] <= index) lo = mid;
        else hi = mid - 1;
      }
      return from[lo] + index - before[lo];
    },
    lowerBound(row) {
      let lo = 0;
      let hi = from.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (to[mid] <= row) lo = mid + 1;
        else hi = mid;
      }
      return lo === from.length ? length : before[lo] + Math.max(0, row - from[lo]);
    },
    *[Symbol.iterator]() {
      for (let k = 0; k < from.length; k++) for (let r = from[k]; r < to[k]; r++) yield r;
    },
  };
}

/**
 * The rows on show. A collapsed opening row stands for its whole subtree: its children and its
 * closing row are left out. No table of rows is built: a large body has millions of rows.
 */
export function visibleRows(tree: FlatJson, collapsed: ReadonlySet<number>): RowList {
  const marks = [...collapsed]
    .filter((r) => r >= 0 && r < tree.count && tree.pair[r] > r)
    .sort((a, b) => a - b);
  if (marks.length === 0) return allRows(tree.count);
  const from = new Int32Array(marks.length + 1);
  const to = new Int32Array(marks.length + 1);
  let runs = 0;
  let pos = 0;
  for (const c of marks) {
    if (c < pos) continue; // inside a subtree already left out
    from[runs] = pos;
    to[runs++] = c + 1;
    pos = tree.pair[c] + 1;
  }
  if (pos < tree.count) {
    from[runs] = pos;
    to[runs++] = tree.count;
  }
  return runsOfRows(from.subarray(0, runs), to.subarray(0, runs));
}

export function isOpenRow(tree: FlatJson, row: number): boolean {
  const kind = rowKind(tree, row);
  return kind === RowKind.OpenObject || kind === RowKind.OpenArray;
}

const ascii = new TextDecoder();

/** The text of bytes [start, end) of the body. */
export function textOf(tree: FlatJson, start: number, end: number): string {
  const bytes = tree.bytes;
  if (end - start <= 64) {
    // Short ASCII runs, most names and values, without a decoder call.
    let out = "";
    for (let i = start; i < end; i++) {
      const c = bytes[i];
      if (c >= 0x80) return ascii.decode(bytes.subarray(start, end));
      out += String.fromCharCode(c);
    }
    return out;
  }
  return ascii.decode(bytes.subarray(start, end));
}

/** The text of a string token, escapes resolved. */
function stringAt(tree: FlatJson, start: number, end: number): string {
  const raw = textOf(tree, start, end);
  return raw.indexOf("\\") < 0 ? raw.slice(1, -1) : (JSON.parse(raw) as string);
}

/** Where the value of a row starts: after its member name, if it has one. */
export function valueStart(tree: FlatJson, row: number): number {
  const start = tree.start[row];
  if ((tree.kind[row] & HAS_NAME) === 0) return start;
  return afterColon(tree.bytes, scanString(tree.bytes, start));
}

/** Where the token of a row ends: a scalar's end, or just after an opening or closing bracket. */
export function valueEnd(tree: FlatJson, row: number): number {
  const bytes = tree.bytes;
  const at = valueStart(tree, row);
  switch (rowKind(tree, row)) {
    case RowKind.String:
      return scanString(bytes, at);
    case RowKind.Number:
      return scanNumber(bytes, at);
    case RowKind.True:
    case RowKind.Null:
      return at + 4;
    case RowKind.False:
      return at + 5;
    case RowKind.EmptyObject:
    case RowKind.EmptyArray:
      return skipWs(bytes, at + 1) + 1;
    default:
      return at + 1;
  }
}

/** The member name of a row, or null when its value has none. */
export function rowName(tree: FlatJson, row: number): string | null {
  if ((tree.kind[row] & HAS_NAME) === 0) return null;
  const start = tree.start[row];
  return stringAt(tree, start, scanString(tree.bytes, start));
}

/** The row after the whole value a row starts (a closing row stands for itself). */
function afterValue(tree: FlatJson, row: number): number {
  return isOpenRow(tree, row) ? tree.pair[row] + 1 : row + 1;
}

/** Whether the value that a row belongs to is the last one of its parent. */
export function rowIsLast(tree: FlatJson, row: number): boolean {
  const first = rowKind(tree, row) === RowKind.Close ? tree.pair[row] : row;
  const next = afterValue(tree, first);
  // The last child of a container is followed by the container's closing row.
  return next >= tree.count || rowKind(tree, next) === RowKind.Close;
}

const counts = new WeakMap<FlatJson, Map<number, number>>();

/** Number of children of an opening row, counted once and kept. */
export function childCount(tree: FlatJson, row: number): number {
  let known = counts.get(tree);
  if (!known) counts.set(tree, (known = new Map<number, number>()));
  const kept = known.get(row);
  if (kept !== undefined) return kept;
  let n = 0;
  for (let r = row + 1; r < tree.pair[row]; r = afterValue(tree, r)) n++;
  known.set(row, n);
  return n;
}

export function rowToken(tree: FlatJson, row: number): string {
  return textOf(tree, valueStart(tree, row), valueEnd(tree, row));
}

export function rowString(tree: FlatJson, row: number): string {
  return stringAt(tree, valueStart(tree, row), valueEnd(tree, row));
}

/** Closing bracket of the container an opening or closing row belongs to. */
export function closingBracket(tree: FlatJson, row: number): string {
  const open = rowKind(tree, row) === RowKind.Close ? tree.pair[row] : row;
  return rowKind(tree, open) === RowKind.OpenArray ? "]" : "}";
}
