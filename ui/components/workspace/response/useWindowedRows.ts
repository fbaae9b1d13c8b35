import { useCallback, useLayoutEffect, useState, type RefObject } from "react";

/** Tallest scroll extent we let the page lay out; longer lists scroll proportionally. */
export const MAX_SCROLL_PX = 8_000_000;

export interface RowWindow {
  first: number;
  last: number; // exclusive
  /** Height of the element that gives the scroll extent. */
  extent: number;
  /** Top offset of row i inside that element. */
  top: (row: number) => number;
}

export function computeWindow(
  count: number,
  rowHeight: number,
  scrollTop: number,
  viewport: number,
  overscan = 8,
): RowWindow {
  const content = count * rowHeight;
  const extent = Math.min(content, MAX_SCROLL_PX);
  // Where the viewport's top edge lies in the full content.
  const scrollable = Math.max(0, extent - viewport);
  const position =
    extent === content || scrollable === 0
      ? scrollTop
      : (Math.min(scrollTop, scrollable) / scrollable) * Math.max(0, content - viewport);
  const first = Math.max(0, Math.floor(position / rowHeight) - overscan);
  const last = Math.min(count, Math.ceil((position + viewport) / rowHeight) + overscan);
  const shift = scrollTop - position;
  return { first, last, extent, top: (row) => row * rowHeight + shift };
}

/** The rows to draw for a scroll container holding `count` rows of `rowHeight` px after `offset` px. */
export function useWindowedRows(
  ref: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  offset = 0,
): RowWindow {
  const [view, setView] = useState({ scrollTop: 0, height: 600 });

  const measure = useCallback(() => {
    const el = ref.current;
    if (!el) return;
    const next = { scrollTop: Math.max(0, el.scrollTop - offset), height: el.clientHeight || 600 };
    setView((prev) =>
      prev.scrollTop === next.scrollTop && prev.height === next.height ? prev : next,
    );
  }, [ref, offset]);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return undefined;
    measure();
    el.addEventListener("scroll", measure, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      el.removeEventListener("scroll", measure);
      observer?.disconnect();
    };
  }, [ref, measure]);

  return computeWindow(count, rowHeight, view.scrollTop, view.height);
}
