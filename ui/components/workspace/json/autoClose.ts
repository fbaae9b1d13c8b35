// Closing characters the editor typed itself: a typed "}", "]" or '"' steps over such a one
// instead of adding a second, so typing a whole JSON text by hand gives that text.
import { applyEditorKey, type EditResult } from "./editorKeys";
import { changedRange } from "./changedRange";

const OPENERS: Readonly<Record<string, string>> = { "{": "}", "[": "]", '"': '"' };
const CLOSERS = new Set(["}", "]", '"']);

/**
 * Positions of editor-typed closers after the text changed from `before` to `after`: those
 * in front of the change stay, those behind it move with it, those inside it are gone.
 */
export function marksAfterChange(
  before: string,
  after: string,
  marks: readonly number[],
): number[] {
  if (marks.length === 0) return [];
  const { start, end } = changedRange(before, after);
  const delta = after.length - before.length;
  return marks.flatMap((m) => (m < start ? [m] : m >= end ? [m + delta] : []));
}

/** True when the character at `pos` is escaped by an odd run of backslashes before it. */
function escaped(text: string, pos: number): boolean {
  let run = 0;
  while (pos - 1 - run >= 0 && text[pos - 1 - run] === "\\") run++;
  return run % 2 === 1;
}

export interface KeyOutcome {
  edit: EditResult | null;
  marks: number[];
}

/** The editor's answer to a key, with the closers it typed kept up to date. */
export function typeKey(
  text: string,
  s: number,
  e: number,
  key: string,
  marks: readonly number[],
): KeyOutcome {
  const stepOver =
    CLOSERS.has(key) && s === e && text[s] === key && marks.includes(s) && !escaped(text, s);
  if (stepOver) {
    return {
      edit: { text, selectionStart: s + 1, selectionEnd: s + 1 },
      marks: marks.filter((m) => m !== s),
    };
  }
  const edit = applyEditorKey(text, s, e, key);
  if (!edit) return { edit, marks: [...marks] };
  const next = marksAfterChange(text, edit.text, marks);
  const partner = Object.prototype.hasOwnProperty.call(OPENERS, key) ? OPENERS[key] : undefined;
  if (partner !== undefined && edit.text.slice(s, s + 2) === key + partner) next.push(s + 1);
  return { edit, marks: next.sort((a, b) => a - b) };
}
