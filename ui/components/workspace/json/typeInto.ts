// The editor's own keys (Enter, Tab, pairs) change the text area as typing does: through the
// browser's editing, which lays out only what changed and keeps the edit on the undo stack.
// Setting the whole value instead lays the whole text out again and forgets the undo history.
import { changedRange } from "./changedRange";
import type { EditResult } from "./editorKeys";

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
