import { useCallback, useMemo, useRef, type KeyboardEvent } from "react";
import { applyEditorKey } from "./editorKeys";
import { highlightJson } from "./highlightJson";

/** Past this many characters the colour layer is left out and the text shows plainly. */
export const HIGHLIGHT_LIMIT = 200_000;

export interface JsonCodeEditorProps {
  value: string;
  onChange: (text: string) => void;
  isValidJson: boolean;
}

const layer = "absolute inset-0 m-0 p-2 font-mono text-sm leading-5 whitespace-pre";

export function JsonCodeEditor({ value, onChange, isValidJson }: JsonCodeEditorProps) {
  const areaRef = useRef<HTMLTextAreaElement>(null);
  const preRef = useRef<HTMLPreElement>(null);
  const plain = value.length > HIGHLIGHT_LIMIT;
  // Escaped markup only: highlightJson escapes &, < and > before adding its spans.
  const markup = useMemo(() => (plain ? "" : highlightJson(value) + "\n"), [value, plain]);

  const syncScroll = useCallback(() => {
    const area = areaRef.current;
    const pre = preRef.current;
    if (!area || !pre) return;
    pre.scrollTop = area.scrollTop;
    pre.scrollLeft = area.scrollLeft;
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    const area = event.currentTarget;
    const edit = applyEditorKey(area.value, area.selectionStart, area.selectionEnd, event.key);
    if (!edit) return;
    event.preventDefault();
    onChange(edit.text);
    // The caret goes in once the new text has been drawn.
    setTimeout(() => {
      const current = areaRef.current;
      if (!current) return;
      current.setSelectionRange(edit.selectionStart, edit.selectionEnd);
      syncScroll();
    }, 0);
  };

  return (
    <div
      data-valid={isValidJson ? "true" : "false"}
      className={`relative h-full w-full overflow-hidden rounded-lg border bg-gray-50 font-mono text-sm dark:bg-gray-900 ${
        isValidJson ? "border-gray-300 dark:border-gray-700" : "border-red-500"
      }`}
    >
      {!plain && (
        <pre
          ref={preRef}
          aria-hidden="true"
          className={`${layer} pointer-events-none overflow-hidden text-gray-800 select-none dark:text-gray-200`}
          dangerouslySetInnerHTML={{ __html: markup }}
        />
      )}
      <textarea
        ref={areaRef}
        aria-label="JSON body"
        value={value}
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={onKeyDown}
        onScroll={syncScroll}
        spellCheck={false}
        autoCapitalize="off"
        autoComplete="off"
        autoCorrect="off"
        wrap="off"
        className={`${layer} h-full w-full resize-none overflow-auto bg-transparent caret-black outline-none dark:caret-white ${
          plain ? "text-gray-800 dark:text-gray-200" : "text-transparent"
        }`}
      />
    </div>
  );
}
