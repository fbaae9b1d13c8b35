// Wrapped text has no fixed row height to window by, so its colour layer holds every line, one
// element each; an edit redraws only the lines it changed instead of the whole text.
import { highlightJson } from "./highlightJson";
import { changedRange } from "./changedRange";

function row(line: string): HTMLDivElement {
  const el = document.createElement("div");
  // Escaped markup only: highlightJson escapes &, < and > before adding its spans.
  el.innerHTML = highlightJson(line) + "\n";
  return el;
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
 * costs a line, not the text.
 */
export function patchRows(layer: HTMLElement, before: string | null, after: string): void {
  if (before === null) {
    const all = document.createDocumentFragment();
    for (const line of after.split("\n")) all.appendChild(row(line));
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
  const rows = layer.children;
  const next = rows[first + gone.length - head - tail] ?? null;
  for (let i = first + gone.length - head - tail - 1; i >= first; i--) rows[i].remove();
  const added = document.createDocumentFragment();
  for (const line of lines.slice(head, lines.length - tail)) added.appendChild(row(line));
  layer.insertBefore(added, next);
}
