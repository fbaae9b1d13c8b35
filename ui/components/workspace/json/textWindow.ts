// A large body is edited through a window of whole lines: the text area holds only the lines
// around the view and the selection, since a browser lays out and hit-tests a text area's whole
// text on every keystroke. Offsets are found by scanning from a known line start (an anchor), so
// moving the window by a screen costs a screen of text, not the whole body.

/** A line and the offset it starts at. */
export interface LineAnchor {
  line: number;
  offset: number;
}

/** Lines [first, last] of a text, held as the characters [start, end): no break after `last`. */
export interface TextSpan {
  first: number;
  last: number;
  start: number;
  end: number;
}

export function countBreaks(text: string, from = 0, to = text.length): number {
  let n = 0;
  for (let at = text.indexOf("\n", from); at >= 0 && at < to; at = text.indexOf("\n", at + 1)) n++;
  return n;
}

/** Where `line` starts, scanning from `anchor`; past the last line, where the last line starts. */
export function lineStart(text: string, line: number, anchor: LineAnchor): number {
  let { line: at, offset } = anchor;
  while (at < line) {
    const next = text.indexOf("\n", offset);
    if (next < 0) break;
    offset = next + 1;
    at++;
  }
  while (at > line && offset > 0) {
    offset = offset >= 2 ? text.lastIndexOf("\n", offset - 2) + 1 : 0;
    at--;
  }
  return offset;
}

/** The line that holds `offset`, counting from `anchor`. */
export function lineAt(text: string, offset: number, anchor: LineAnchor): number {
  return offset >= anchor.offset
    ? anchor.line + countBreaks(text, anchor.offset, offset)
    : anchor.line - countBreaks(text, offset, anchor.offset);
}

/** Lines [first, last] of `text` (clamped to its `total` lines) as a span. */
export function spanOf(
  text: string,
  first: number,
  last: number,
  total: number,
  anchor: LineAnchor,
): TextSpan {
  const a = Math.max(0, Math.min(first, total - 1));
  const b = Math.max(a, Math.min(last, total - 1));
  const start = lineStart(text, a, anchor);
  const next = b + 1 < total ? lineStart(text, b + 1, { line: a, offset: start }) - 1 : text.length;
  return { first: a, last: b, start, end: next };
}

/** Lines either side of the view kept in the window; it moves once the view is closer than this. */
export const WINDOW_MARGIN = 40;
/** A selection farther than this from the view is remembered instead of held in the text area. */
export const MAX_WINDOW_LINES = 3000;

export interface WindowPlan {
  /** The lines to hold, or null to keep the window as it is. */
  lines: [number, number] | null;
}

/**
 * The lines the text area should hold for a view of lines [viewFirst, viewLast] and a selection
 * on lines [selFirst, selLast] (null when it is remembered apart). A window that already holds
 * what is needed is kept unless it grew far beyond it (a large selection that collapsed).
 */
export function planWindow(
  total: number,
  view: [number, number],
  selection: [number, number] | null,
  current: [number, number] | null,
  margin = WINDOW_MARGIN,
): WindowPlan {
  let [a, b] = [view[0] - margin, view[1] + margin];
  if (selection) {
    const near = selection[0] <= view[1] && selection[1] >= view[0];
    const u: [number, number] = [
      Math.min(a, selection[0] - margin),
      Math.max(b, selection[1] + margin),
    ];
    if (near || u[1] - u[0] <= MAX_WINDOW_LINES) [a, b] = u;
  }
  a = Math.max(0, a);
  b = Math.min(total - 1, b);
  if (
    current &&
    current[0] <= a &&
    current[1] >= b &&
    current[1] - current[0] <= b - a + 4 * margin
  )
    return { lines: null };
  return { lines: [Math.max(0, a - margin), Math.min(total - 1, b + margin)] };
}

/**
 * Positions of editor-typed closers after the window's text changed from `before` to `after`:
 * marks in front of the window stay, marks behind it move by the change in length, and marks
 * inside go through `inside` in window offsets.
 */
export function shiftMarks(
  marks: readonly number[],
  start: number,
  before: string,
  after: string,
  inside: (relative: number[]) => number[],
): number[] {
  const end = start + before.length;
  const delta = after.length - before.length;
  const within = marks.filter((m) => m >= start && m <= end).map((m) => m - start);
  return [
    ...marks.filter((m) => m < start),
    ...inside(within).map((m) => m + start),
    ...marks.filter((m) => m > end).map((m) => m + delta),
  ].sort((x, y) => x - y);
}
