import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { rowPrefix, rowSpan, splitLines } from "./textRows";
import { useWindowedRows } from "./useWindowedRows";

/** Up to this size the text is one wrapped block; beyond it only the rows on screen are drawn. */
export const WINDOWED_TEXT_ABOVE = 100_000;
const LINE_PX = 20;
const PAD = 16;

const textClass = "font-mono text-sm leading-5 text-gray-800 dark:text-gray-200";

export function TextBodyView({ data }: { data: string }) {
  if (data.length <= WINDOWED_TEXT_ABOVE) {
    return (
      <pre data-testid="text-body" className={`p-4 break-all whitespace-pre-wrap ${textClass}`}>
        {data}
      </pre>
    );
  }
  return <WindowedText data={data} testId="text-body" />;
}

/** Breaks anywhere at the width of the panel, as the wrapped block does, in monospace columns. */
export function WindowedText({ data, testId }: { data: string; testId?: string }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const probeRef = useRef<HTMLSpanElement>(null);
  const [cols, setCols] = useState(120);
  const lines = useMemo(() => splitLines(data), [data]);
  const prefix = useMemo(() => rowPrefix(lines, cols), [lines, cols]);
  const count = prefix[prefix.length - 1];
  const win = useWindowedRows(scrollRef, count, LINE_PX, PAD);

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
  }, []);

  const drawn = [];
  for (let r = win.first; r < win.last; r++) {
    const [start, end] = rowSpan(lines, prefix, cols, r);
    drawn.push(
      <div key={r} className="whitespace-pre" style={{ height: LINE_PX }}>
        {data.slice(start, end)}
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
