import { useEffect, useState } from "react";

export const START_HEIGHT = 300;
const MIN_PANEL = 100;
const MIN_ABOVE = 200;

/** The accepted panel height for a pointer at `clientY`, or null when the move is out of bounds. */
export function panelHeightAt(innerHeight: number, clientY: number): number | null {
  const h = innerHeight - clientY;
  return h >= MIN_PANEL && h <= innerHeight - MIN_ABOVE ? h : null;
}

/** Panel height and the drag that changes it; listeners live only while dragging. */
export function useSplitter() {
  const [responseHeight, setResponseHeight] = useState(START_HEIGHT);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (!dragging) return undefined;
    const onMove = (e: MouseEvent) => {
      const h = panelHeightAt(window.innerHeight, e.clientY);
      if (h !== null) setResponseHeight(h);
    };
    const onUp = () => setDragging(false);
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    return () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
    };
  }, [dragging]);

  return { responseHeight, dragging, startDrag: () => setDragging(true) };
}
