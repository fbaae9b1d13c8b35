// The editor's own keys (Enter, Tab, pairs) change the text area as typing does: through the
// browser's editing, which lays out only what changed and keeps the edit on the undo stack.
// Setting the whole value instead lays the whole text out again and forgets the undo history.
import type { EditResult } from "./editorKeys";

/** The part of `before` that `after` replaces: [start, end) of `before` becomes `inserted`. */
export function changedRange(
  before: string,
  after: string,
): { start: number; end: number; inserted: string } {
  const shortest = Math.min(before.length, after.length);
  let head = 0;
  while (head < shortest && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  let tail = 0;
  while (
    tail < shortest - head &&
    before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)
  )
    tail++;
  return {
    start: head,
    end: before.length - tail,
    inserted: after.slice(head, after.length - tail),
  };
}

/**
 * Makes `area` hold `edit` by editing only the part that changed, then selects as it says.
 * Answers false when the browser did not make that edit; the caller then sets the text itself.
 */
export function typeInto(area: HTMLTextAreaElement, edit: EditResult): boolean {
  if (typeof document.execCommand !== "function") return false;
  const { start, end, inserted } = changedRange(area.value, edit.text);
  area.setSelectionRange(start, end);
  const done = inserted
    ? document.execCommand("insertText", false, inserted)
    : document.execCommand("delete");
  if (!done || area.value !== edit.text) return false;
  area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
  return true;
}
