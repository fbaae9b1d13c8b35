import { useLayoutEffect, useRef, type ClipboardEvent } from "react";
import { useEditorMetrics } from "../../useEditorAppearance";
import { useTranslation } from "../../../i18n";
import { frameClass, type HandoffRef, type JsonCodeEditorProps } from "./editorFrame";
import { WindowedArea } from "./windowedArea";

const layer = "editor-text absolute left-0 m-0 px-2 py-0 font-mono";
/** Both layers wrap alike: the same width (a vertical scrollbar always), the same breaks. */
const wrapping = {
  on: "w-full whitespace-pre-wrap [overflow-wrap:anywhere]",
  off: "min-w-full whitespace-pre",
};

/**
 * The editor for a large body: the text area holds the lines around the view and the
 * selection. Without word wrap the colour layer draws the lines in view; with it, a row for
 * each of the text area's lines, whose drawn heights place the lines in the scroll height.
 */
export function WindowedBody({
  value,
  onChange,
  isValidJson,
  handoffRef,
  limit,
}: JsonCodeEditorProps & { handoffRef: HandoffRef; limit: number }) {
  const { t } = useTranslation();
  const { linePx, wrap } = useEditorMetrics();
  const scrollerRef = useRef<HTMLDivElement>(null);
  const sizerRef = useRef<HTMLDivElement>(null);
  const areaRef = useRef<HTMLTextAreaElement>(null);
  const layerRef = useRef<HTMLPreElement>(null);
  const editor = useRef<WindowedArea | null>(null);
  // The last text handed up: the store echoes it back, and only other texts are loaded.
  const emitted = useRef(value);
  const latest = useRef({ value, linePx, wrap, onChange });
  useLayoutEffect(() => {
    latest.current = { value, linePx, wrap, onChange };
  });

  useLayoutEffect(() => {
    const [scroller, sizer, area, layerEl] = [
      scrollerRef.current!,
      sizerRef.current!,
      areaRef.current!,
      layerRef.current!,
    ];
    const ed = new WindowedArea(
      { scroller, sizer, area, layer: layerEl },
      (text) => {
        emitted.current = text;
        latest.current.onChange(text);
      },
      latest.current.value,
    );
    ed.linePx = latest.current.linePx;
    editor.current = ed;
    if (latest.current.wrap) ed.setWrap(true);
    else ed.place(true);
    const given = handoffRef.current;
    handoffRef.current = null;
    if (given) {
      area.focus({ preventScroll: true });
      ed.select(given.start, given.end, given.backward);
    }
    const endDrag = () => {
      if (!ed.dragging) return;
      ed.dragging = false;
      ed.place();
    };
    window.addEventListener("mouseup", endDrag);
    const resized =
      typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => ed.resized());
    resized?.observe(scroller);
    return () => {
      if (document.activeElement === area) handoffRef.current = ed.selection();
      window.removeEventListener("mouseup", endDrag);
      resized?.disconnect();
      editor.current = null;
    };
  }, [handoffRef]);

  useLayoutEffect(() => {
    const ed = editor.current;
    if (!ed || value === emitted.current) return;
    emitted.current = value;
    ed.load(value);
  }, [value]);

  useLayoutEffect(() => {
    const ed = editor.current;
    if (!ed || ed.linePx === linePx) return;
    ed.linePx = linePx;
    ed.restyle();
  }, [linePx]);

  useLayoutEffect(() => {
    editor.current?.setWrap(wrap);
  }, [wrap]);

  // A paste that makes the text too long to edit goes straight to the read-only view.
  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const ed = editor.current;
    if (!ed) return;
    const pasted = event.clipboardData.getData("text/plain");
    const { start, end } = ed.selection();
    if (ed.text.length - (end - start) + pasted.length <= limit) return;
    event.preventDefault();
    onChange(ed.text.slice(0, start) + pasted + ed.text.slice(end));
  };

  return (
    <div data-valid={isValidJson ? "true" : "false"} className={frameClass(isValidJson)}>
      <div
        ref={scrollerRef}
        data-testid="json-body-scroll"
        className={`absolute inset-0 ${wrap ? "overflow-x-hidden overflow-y-scroll" : "overflow-auto"}`}
        onScroll={() => editor.current?.place()}
      >
        <div ref={sizerRef} className={`relative ${wrap ? "w-full" : "min-w-full"}`}>
          <pre
            ref={layerRef}
            aria-hidden="true"
            data-wrap={wrap ? "true" : "false"}
            className={`${layer} ${wrap ? wrapping.on : wrapping.off} pointer-events-none text-gray-800 select-none dark:text-gray-200`}
          />
          <textarea
            ref={areaRef}
            aria-label={t("workspace.json.label")}
            onChange={() => editor.current?.onInput()}
            onKeyDown={(event) => {
              if (!event.nativeEvent.isComposing) editor.current?.onKeyDown(event);
            }}
            onKeyUp={() => editor.current?.place()}
            onMouseDown={() => editor.current?.pressed()}
            onPaste={onPaste}
            spellCheck={false}
            autoCapitalize="off"
            autoComplete="off"
            autoCorrect="off"
            wrap={wrap ? "soft" : "off"}
            className={`${layer} ${wrap ? wrapping.on : wrapping.off} block resize-none overflow-hidden border-0 bg-transparent text-transparent caret-black outline-none dark:caret-white`}
          />
        </div>
      </div>
    </div>
  );
}
