// Which rows of a parsed tree are on show, and the text each row carries.
import { decodeString, RowKind, type FlatJson } from "./flatJson";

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

function listedRows(rows: Int32Array): RowList {
  return {
    length: rows.length,
    at: (index) => rows[index],
    lowerBound(row) {
      let lo = 0;
      let hi = rows.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (rows[mid] < row) lo = mid + 1;
        else hi = mid;
      }
      return lo;
    },
    [Symbol.iterator]: () => rows[Symbol.iterator](),
  };
}

/**
 * The rows on show. A collapsed opening row stands for its whole subtree: its children and its
 * closing row are left out. With nothing collapsed no table is built: a large body has
 * millions of rows.
 */
export function visibleRows(tree: FlatJson, collapsed: ReadonlySet<number>): RowList {
  const marks = [...collapsed]
    .filter((r) => r >= 0 && r < tree.count && tree.pair[r] > r)
    .sort((a, b) => a - b);
  if (marks.length === 0) return allRows(tree.count);
  const out = new Int32Array(tree.count);
  let k = 0;
  let pos = 0;
  for (const c of marks) {
    if (c < pos) continue; // inside a subtree already left out
    for (; pos <= c; pos++) out[k++] = pos;
    pos = tree.pair[c] + 1;
  }
  for (; pos < tree.count; pos++) out[k++] = pos;
  return listedRows(out.subarray(0, k));
}

export function isOpenRow(tree: FlatJson, row: number): boolean {
  const kind = tree.kind[row];
  return kind === RowKind.OpenObject || kind === RowKind.OpenArray;
}

/** The member name of a row, or null when its value has none. */
export function rowName(tree: FlatJson, row: number): string | null {
  const ks = tree.keyStart[row];
  return ks < 0 ? null : decodeString(tree.source, ks, tree.keyEnd[row]);
}

/** Whether the value that a row belongs to is the last one of its parent. */
export function rowIsLast(tree: FlatJson, row: number): boolean {
  const first = tree.kind[row] === RowKind.Close ? tree.pair[row] : row;
  return tree.last[first] === 1;
}

export function rowToken(tree: FlatJson, row: number): string {
  return tree.source.slice(tree.valStart[row], tree.valEnd[row]);
}

export function rowString(tree: FlatJson, row: number): string {
  return decodeString(tree.source, tree.valStart[row], tree.valEnd[row]);
}

/** Closing bracket of the container an opening or closing row belongs to. */
export function closingBracket(tree: FlatJson, row: number): string {
  const open = tree.kind[row] === RowKind.Close ? tree.pair[row] : row;
  return tree.kind[open] === RowKind.OpenArray ? "]" : "}";
}
