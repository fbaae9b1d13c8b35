// Wrapped text has no fixed row height to window by, so its colour layer holds every line, one
// element each; an edit redraws only the lines it changed instead of the whole text. Rows far
// from the view may be plain text, which wraps alike and costs far less to make than colour.
import { highlightJson } from "./highlightJson";
import { changedRange } from "./changedRange";

const coloured = new WeakSet<Element>();

function row(line: string, colour: boolean): HTMLDivElement {
  const el = document.createElement("div");
  if (colour) {
    // Escaped markup only: highlightJson escapes &, < and > before adding its spans.
    el.innerHTML = highlightJson(line) + "\n";
    coloured.add(el);
  } else el.textContent = line + "\n";
  return el;
}

/** Rows [from, to] of `layer` drawn in colour where they were plain. */
export function colourRows(layer: HTMLElement, from: number, to: number): void {
  const rows = layer.children;
  for (let i = Math.max(0, from); i <= Math.min(to, rows.length - 1); i++) {
    const el = rows[i];
    if (coloured.has(el)) continue;
    el.innerHTML = highlightJson((el.textContent ?? "").slice(0, -1)) + "\n";
    coloured.add(el);
  }
}

function breaks(text: string, from: number, to: number): number {
  let n = 0;
  for (let at = text.indexOf("\n", from); at >= 0 && at < to; at = text.indexOf("\n", at + 1)) n++;
  return n;
}

function lineEnd(text: string, at: number): number {
  const next = text.indexOf("\n", at);
  return next < 0 ? text.length : next;
}

/**
 * Turns the rows of `layer`, drawn from the text `before` (null: nothing drawn yet), into rows
 * of `after`. Only the lines around the changed characters are split and drawn, so a keystroke
 * costs a line, not the text. Drawn anew, only rows [lo, hi] are coloured.
 */
export function patchRows(
  layer: HTMLElement,
  before: string | null,
  after: string,
  [lo, hi]: [number, number] = [0, Infinity],
): void {
  if (before === null) {
    const all = document.createDocumentFragment();
    after.split("\n").forEach((line, i) => all.appendChild(row(line, i >= lo && i <= hi)));
    layer.replaceChildren(all);
    return;
  }
  if (before === after) return;
  const { start, end } = changedRange(before, after);
  const endAfter = end + after.length - before.length;
  // The whole lines the changed characters fall in, less those that read the same after.
  const from = start === 0 ? 0 : before.lastIndexOf("\n", start - 1) + 1;
  const gone = before.slice(from, lineEnd(before, end)).split("\n");
  const lines = after.slice(from, lineEnd(after, endAfter)).split("\n");
  let head = 0;
  while (head < Math.min(gone.length, lines.length) && gone[head] === lines[head]) head++;
  let tail = 0;
  while (
    tail < Math.min(gone.length, lines.length) - head &&
    gone[gone.length - 1 - tail] === lines[lines.length - 1 - tail]
  )
    tail++;
  const first = breaks(before, 0, from) + head;
  // Siblings, not the live list of children, which some DOMs recount after each removal.
  let next: Element | null = layer.children[first] ?? null;
  for (let i = first; i < first + gone.length - head - tail && next; i++) {
    const old = next;
    next = next.nextElementSibling;
    old.remove();
  }
  const added = document.createDocumentFragment();
  for (const line of lines.slice(head, lines.length - tail)) added.appendChild(row(line, true));
  layer.insertBefore(added, next);
}
