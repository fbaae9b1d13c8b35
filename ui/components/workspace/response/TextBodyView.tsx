import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { rowOfOffset, rowPrefix, rowSpan, splitLines } from "./textRows";
import { MAX_SCROLL_PX, useWindowedRows } from "./useWindowedRows";
import { useEditorMetrics } from "../../useEditorAppearance";

/** Up to this size the text is one wrapped block; beyond it only the rows on screen are drawn. */
export const WINDOWED_TEXT_ABOVE = 100_000;
const PAD = 16;
/**
 * Columns of a row when lines are not wrapped: a line is one row, scrolled sideways, up to this
 * length, so that one minified line of many megabytes is never laid out whole.
 */
const UNWRAPPED_COLS = 10_000;

const textClass = "editor-text font-mono text-gray-800 dark:text-gray-200";

/** A found range of the text, marked and scrolled into view. */
export interface TextMatch {
  start: number;
  end: number;
}

function marked(text: string, from: number, match: TextMatch | null | undefined): ReactNode {
  if (!match || match.end <= from || match.start >= from + text.length) return text;
  const a = Math.max(0, match.start - from);
  const b = Math.min(text.length, match.end - from);
  return (
    <>
      {text.slice(0, a)}
      <mark data-match="current" className="bg-yellow-200 dark:bg-yellow-700">
        {text.slice(a, b)}
      </mark>
      {text.slice(b)}
    </>
  );
}

export function TextBodyView({ data, match }: { data: string; match?: TextMatch | null }) {
  const ref = useRef<HTMLPreElement>(null);
  useEffect(() => {
    ref.current?.querySelector("mark")?.scrollIntoView?.({ block: "center" });
  }, [match]);
  if (data.length <= WINDOWED_TEXT_ABOVE) {
    return (
      <pre
        ref={ref}
        data-testid="text-body"
        className={`wrap-text p-4 break-all whitespace-pre-wrap ${textClass}`}
      >
        {marked(data, 0, match)}
      </pre>
    );
  }
  return <WindowedText data={data} testId="text-body" match={match} />;
}

/** Breaks anywhere at the width of the panel, as the wrapped block does, in monospace columns. */
export function WindowedText({
  data,
  testId,
  match,
}: {
  data: string;
  testId?: string;
  match?: TextMatch | null;
}) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const probeRef = useRef<HTMLSpanElement>(null);
  const [fitCols, setCols] = useState(120);
  const { fontPx, linePx, wrap } = useEditorMetrics();
  const cols = wrap ? fitCols : UNWRAPPED_COLS;
  const lines = useMemo(() => splitLines(data), [data]);
  const prefix = useMemo(() => rowPrefix(lines, cols), [lines, cols]);
  const count = prefix[prefix.length - 1];
  const win = useWindowedRows(scrollRef, count, linePx, PAD);

  useLayoutEffect(() => {
    const el = scrollRef.current;
    const probe = probeRef.current;
    if (!el || !probe) return undefined;
    const fit = () => {
      const charPx = probe.getBoundingClientRect().width / 100 || 8.4;
      const usable = el.clientWidth - 2 * PAD;
      setCols(Math.max(20, Math.floor(usable / charPx) || 120));
    };
    fit();
    if (typeof ResizeObserver === "undefined") return undefined;
    const observer = new ResizeObserver(fit);
    observer.observe(el);
    return () => observer.disconnect();
  }, [fontPx]);

  // A new match scrolls its screen row into view.
  useEffect(() => {
    const el = scrollRef.current;
    if (!match || !el) return;
    const row = rowOfOffset(lines, prefix, cols, match.start);
    const viewport = el.clientHeight || 600;
    const content = count * linePx;
    const extent = Math.min(content, MAX_SCROLL_PX);
    const target = Math.max(0, row * linePx - viewport / 3);
    el.scrollTop =
      PAD +
      (extent === content
        ? target
        : (target / Math.max(1, content - viewport)) * Math.max(0, extent - viewport));
  }, [match, lines, prefix, cols, count, linePx]);

  const drawn = [];
  for (let r = win.first; r < win.last; r++) {
    const [start, end] = rowSpan(lines, prefix, cols, r);
    drawn.push(
      <div key={r} className="whitespace-pre" style={{ height: linePx }}>
        {marked(data.slice(start, end), start, match)}
      </div>,
    );
  }

  return (
    <div
      ref={scrollRef}
      data-testid={testId}
      className={`h-full w-full overflow-auto ${textClass}`}
      style={{ padding: PAD }}
    >
      <span ref={probeRef} aria-hidden="true" className="invisible absolute whitespace-pre">
        {"0".repeat(100)}
      </span>
      <div className="relative" style={{ height: win.extent }}>
        <div className="absolute right-0 left-0" style={{ top: win.top(win.first) }}>
          {drawn}
        </div>
      </div>
    </div>
  );
}
