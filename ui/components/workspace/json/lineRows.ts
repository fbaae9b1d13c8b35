// Wrapped text has no fixed row height to window by, so its colour layer holds every line, one
// element each; an edit redraws only the lines it changed instead of the whole text.
import { highlightJson } from "./highlightJson";

function row(line: string): HTMLDivElement {
  const el = document.createElement("div");
  // Escaped markup only: highlightJson escapes &, < and > before adding its spans.
  el.innerHTML = highlightJson(line) + "\n";
  return el;
}

/** Turns the rows of `layer`, drawn from the lines `before`, into rows of the lines `after`. */
export function patchRows(
  layer: HTMLElement,
  before: readonly string[],
  after: readonly string[],
): void {
  const shortest = Math.min(before.length, after.length);
  let head = 0;
  while (head < shortest && before[head] === after[head]) head++;
  let tail = 0;
  while (
    tail < shortest - head &&
    before[before.length - 1 - tail] === after[after.length - 1 - tail]
  )
    tail++;
  const rows = layer.children;
  for (let i = before.length - tail - 1; i >= head; i--) rows[i].remove();
  const added = document.createDocumentFragment();
  for (let i = head; i < after.length - tail; i++) added.appendChild(row(after[i]));
  layer.insertBefore(added, rows[head] ?? null);
}
