// What the JSON editor's bodies share: their props, frame and the hand-over between them.
import type { RefObject } from "react";

export interface JsonCodeEditorProps {
  value: string;
  onChange: (text: string) => void;
  isValidJson: boolean;
}

/**
 * Where the caret was when one body gave way to another (the text crossed a size limit while
 * the user typed or pasted), so the next one takes the focus and the selection over.
 */
export type HandoffRef = RefObject<{ start: number; end: number; backward: boolean } | null>;

export function frameClass(isValidJson: boolean): string {
  return `relative h-full w-full overflow-hidden rounded-lg border bg-gray-50 font-mono text-sm dark:bg-gray-900 ${
    isValidJson ? "border-gray-300 dark:border-gray-700" : "border-red-500"
  }`;
}

/** Keeps the selection of a focused text area for the body that follows it. */
export function handOver(area: HTMLTextAreaElement | null, handoffRef: HandoffRef): void {
  if (!area || document.activeElement !== area) return;
  handoffRef.current = {
    start: area.selectionStart,
    end: area.selectionEnd,
    backward: area.selectionDirection === "backward",
  };
}
