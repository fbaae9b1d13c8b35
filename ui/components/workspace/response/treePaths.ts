// Where rows of a parsed tree sit: their parents, their JSONPath, the text of their value,
// and which row holds a given offset of the source.
import { RowKind, rowKind, type FlatJson } from "./flatJson";
import { isOpenRow, rowName, rowString, rowToken, textOf, valueStart } from "./treeRows";

/** The opening row of the container that holds `row`, or -1 for the root value. */
export function parentRow(tree: FlatJson, row: number): number {
  const depth = tree.depth[row];
  if (depth === 0) return -1;
  for (let r = row - 1; r >= 0; r--) {
    if (rowKind(tree, r) === RowKind.Close) {
      r = tree.pair[r]; // skip a whole earlier sibling
      continue;
    }
    if (tree.depth[r] === depth - 1 && isOpenRow(tree, r)) return r;
  }
  return -1;
}

/** Opening rows from the root down to the parent of `row`. */
export function ancestors(tree: FlatJson, row: number): number[] {
  const out: number[] = [];
  for (let p = parentRow(tree, row); p >= 0; p = parentRow(tree, p)) out.push(p);
  return out.reverse();
}

/** Position of a value among its parent's children. */
function childIndex(tree: FlatJson, parent: number, row: number): number {
  let index = 0;
  for (let r = parent + 1; r < row; r++) {
    index++;
    if (isOpenRow(tree, r)) r = tree.pair[r];
  }
  return index;
}

function member(name: string): string {
  return /^[A-Za-z_][A-Za-z0-9_]*$/.test(name)
    ? `.${name}`
    : `['${name.replace(/\\/g, "\\\\").replace(/'/g, "\\'")}']`;
}

/** "$.items[2].id" for the value a row starts (a closing row stands for its container). */
export function jsonPathOf(tree: FlatJson, row: number): string {
  const target = rowKind(tree, row) === RowKind.Close ? tree.pair[row] : row;
  let path = "";
  for (let r = target; tree.depth[r] > 0;) {
    const parent = parentRow(tree, r);
    if (parent < 0) break;
    const name = rowName(tree, r);
    path =
      (rowKind(tree, parent) === RowKind.OpenArray || name === null
        ? `[${childIndex(tree, parent, r)}]`
        : member(name)) + path;
    r = parent;
  }
  return "$" + path;
}

/** The value a row starts, as text: a string without its quotes, a container as its JSON. */
export function valueText(tree: FlatJson, row: number): string {
  const target = rowKind(tree, row) === RowKind.Close ? tree.pair[row] : row;
  if (isOpenRow(tree, target)) {
    const close = tree.pair[target];
    return textOf(tree, valueStart(tree, target), tree.start[close] + 1);
  }
  return rowKind(tree, target) === RowKind.String
    ? rowString(tree, target)
    : rowToken(tree, target);
}

/** The row whose text holds byte `offset` of the body: rows are in document order, so no table is built. */
export function rowAtOffset(tree: FlatJson, offset: number): number {
  let lo = 0;
  let hi = tree.count - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (tree.start[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/** Opening rows at `depth` or deeper: collapsing them shows the tree down to that level. */
export function openRowsFrom(tree: FlatJson, depth: number): Set<number> {
  const out = new Set<number>();
  for (let i = 0; i < tree.count; i++) {
    if (tree.depth[i] >= depth && isOpenRow(tree, i)) out.add(i);
  }
  return out;
}
