import {
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
  type KeyboardEvent,
} from "react";
import { WindowedText } from "../response/TextBodyView";
import { marksAfterChange, typeKey } from "./autoClose";
import type { EditResult } from "./editorKeys";
import { highlightJson } from "./highlightJson";
import { patchRows } from "./lineRows";
import { typeInto } from "./typeInto";
import { useEditorMetrics } from "../../useEditorAppearance";
import { lineWindow } from "./visibleLines";
import { formatNumber, useTranslation } from "../../../i18n";
import { frameClass, handOver, type HandoffRef, type JsonCodeEditorProps } from "./editorFrame";
import { WindowedBody } from "./WindowedBody";

export type { JsonCodeEditorProps };

/**
 * Past this many characters a text area takes too long per keystroke to lay out,
 * so the body is shown read-only in windowed rows; a paste replaces it whole.
 */
export const EDITABLE_LIMIT = 2 * 1024 * 1024;

/** The view's height before it is measured (and where layout is not measured at all). */
const FALLBACK_VIEW_PX = 2000;

const layer = "editor-text absolute inset-0 m-0 p-2 font-mono";

/**
 * The windowed editor takes over from this size, wrapped or not: past it a text area holding the
 * whole text costs a keystroke tens of ms.
 */
export const WINDOW_LIMIT = 32 * 1024;

/** Both layers wrap alike: the same width (a vertical scrollbar on both), the same breaks. */
const wrapping = {
  on: "whitespace-pre-wrap [overflow-wrap:anywhere] overflow-x-hidden overflow-y-scroll",
  off: "whitespace-pre",
};

function LargeBody({ value, onChange, isValidJson }: JsonCodeEditorProps) {
  const { t } = useTranslation();
  const megabytes = formatNumber(value.length / (1024 * 1024), {
    minimumFractionDigits: 1,
    maximumFractionDigits: 1,
  });
  return (
    <div
      data-valid={isValidJson ? "true" : "false"}
      className={`${frameClass(isValidJson)} flex flex-col`}
    >
      <div className="flex items-center justify-between gap-2 border-b border-gray-200 px-3 py-1.5 font-sans text-xs text-gray-600 dark:border-gray-700 dark:text-gray-300">
        <span>{t("workspace.json.large", { megabytes })}</span>
        <button
          type="button"
          onClick={() => onChange("")}
          className="rounded px-2 py-0.5 hover:bg-gray-200 dark:hover:bg-gray-800"
        >
          {t("workspace.json.clear")}
        </button>
      </div>
      <div
        role="textbox"
        aria-label={t("workspace.json.label")}
        aria-readonly="true"
        aria-multiline="true"
        tabIndex={0}
        onPaste={(e) => {
          e.preventDefault();
          onChange(e.clipboardData.getData("text/plain"));
        }}
        className="min-h-0 flex-1 outline-none"
      >
        <WindowedText data={value} />
      </div>
    </div>
  );
}

export function JsonCodeEditor(props: JsonCodeEditorProps) {
  const handoffRef = useRef<HandoffRef["current"]>(null);
  if (props.value.length > EDITABLE_LIMIT) return <LargeBody {...props} />;
  if (props.value.length > WINDOW_LIMIT)
    return <WindowedBody {...props} handoffRef={handoffRef} limit={EDITABLE_LIMIT} />;
  return <EditableBody {...props} handoffRef={handoffRef} />;
}

function EditableBody({
  value,
  onChange,
  isValidJson,
  handoffRef,
}: JsonCodeEditorProps & { handoffRef: HandoffRef }) {
  const { t } = useTranslation();
  const areaRef = useRef<HTMLTextAreaElement>(null);
  const preRef = useRef<HTMLPreElement>(null);
  // Only the lines in view are coloured; spacers above and below keep the layer as tall as
  // the text, so it scrolls with the text area. Escaped markup only: highlightJson escapes
  // &, < and > before adding its spans.
  const [view, setView] = useState({ top: 0, height: FALLBACK_VIEW_PX });
  const { linePx, wrap: wrapSetting } = useEditorMetrics();
  const wrap = wrapSetting;
  const markup = useMemo(() => {
    if (wrap) return "";
    const shown = lineWindow(value, view.top, view.height, linePx);
    const drawn = shown.text.split("\n").length;
    const above = shown.first * linePx;
    const below = Math.max(0, shown.total - shown.first - drawn) * linePx;
    return (
      (above ? `<div style="height:${above}px"></div>` : "") +
      highlightJson(shown.text) +
      "\n" +
      (below ? `<div style="height:${below}px"></div>` : "")
    );
  }, [value, view, linePx, wrap]);

  const syncScroll = useCallback(() => {
    const area = areaRef.current;
    const pre = preRef.current;
    if (!area || !pre) return;
    const height = area.clientHeight || FALLBACK_VIEW_PX;
    setView((v) =>
      v.top === area.scrollTop && v.height === height ? v : { top: area.scrollTop, height },
    );
    pre.scrollTop = area.scrollTop;
    pre.scrollLeft = area.scrollLeft;
  }, []);
  // Wrapped, the layer holds a row per line and an edit redraws the rows it changed.
  const rows = useRef<{ layer: HTMLElement | null; text: string }>({ layer: null, text: "" });
  useLayoutEffect(() => {
    const pre = preRef.current;
    if (!pre || !wrap) return;
    patchRows(pre, rows.current.layer === pre ? rows.current.text : null, value);
    rows.current = { layer: pre, text: value };
  }, [value, wrap]);

  // The layer's content changes with the window drawn; keep it where the text area is.
  useLayoutEffect(syncScroll, [markup, value, syncScroll]);

  // The caret goes in once the text area holds the new text: right after that
  // render, so a key typed quickly after cannot land at a stale caret, or on the
  // next turn of the event loop when the text arrives later.
  const pending = useRef<EditResult | null>(null);
  const placeCaret = useCallback(() => {
    const area = areaRef.current;
    const edit = pending.current;
    if (!area || !edit || area.value !== edit.text) return;
    pending.current = null;
    area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
    syncScroll();
  }, [syncScroll]);
  useLayoutEffect(placeCaret, [value, placeCaret]);

  // Takes the caret over from the windowed editor, or hands it to it, when the text crosses
  // the size between them.
  useLayoutEffect(() => {
    const area = areaRef.current;
    const given = handoffRef.current;
    handoffRef.current = null;
    if (area && given) {
      area.focus({ preventScroll: true });
      area.setSelectionRange(given.start, given.end, given.backward ? "backward" : "forward");
    }
    return () => handOver(area, handoffRef);
  }, [handoffRef]);

  // Closers the editor typed itself, which a typed closer steps over.
  const closers = useRef<number[]>([]);
  // Set while the editor's own key edits the text area; its marks are already moved.
  const typing = useRef(false);
  const onInput = (text: string) => {
    if (!typing.current) closers.current = marksAfterChange(value, text, closers.current);
    onChange(text);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    const area = event.currentTarget;
    const { edit, marks } = typeKey(
      area.value,
      area.selectionStart,
      area.selectionEnd,
      event.key,
      closers.current,
    );
    closers.current = marks;
    if (!edit) return;
    event.preventDefault();
    if (edit.text === area.value) {
      area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
      return;
    }
    typing.current = true;
    const typed = typeInto(area, edit);
    typing.current = false;
    if (typed) return;
    pending.current = edit;
    onChange(edit.text);
    setTimeout(placeCaret, 0);
  };

  // A paste that makes the text too long for a text area goes straight to the read-only view.
  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const pasted = event.clipboardData.getData("text/plain");
    const area = event.currentTarget;
    if (
      area.value.length - (area.selectionEnd - area.selectionStart) + pasted.length <=
      EDITABLE_LIMIT
    )
      return;
    event.preventDefault();
    onChange(
      area.value.slice(0, area.selectionStart) + pasted + area.value.slice(area.selectionEnd),
    );
  };

  return (
    <div data-valid={isValidJson ? "true" : "false"} className={frameClass(isValidJson)}>
      <pre
        key={wrap ? "rows" : "window"}
        ref={preRef}
        aria-hidden="true"
        data-wrap={wrap ? "true" : "false"}
        className={`${layer} ${wrap ? wrapping.on : `${wrapping.off} overflow-hidden`} pointer-events-none text-gray-800 select-none dark:text-gray-200`}
        {...(wrap ? {} : { dangerouslySetInnerHTML: { __html: markup } })}
      />
      <textarea
        ref={areaRef}
        aria-label={t("workspace.json.label")}
        value={value}
        onChange={(e) => onInput(e.target.value)}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onScroll={syncScroll}
        spellCheck={false}
        autoCapitalize="off"
        autoComplete="off"
        autoCorrect="off"
        wrap={wrap ? "soft" : "off"}
        className={`${layer} ${wrap ? wrapping.on : `${wrapping.off} overflow-auto`} h-full w-full resize-none bg-transparent text-transparent caret-black outline-none dark:caret-white`}
      />
    </div>
  );
}
