import { useEffect, useState, type KeyboardEvent } from "react";

export const START_HEIGHT = 300;
export const MIN_PANEL = 100;
export const MIN_ABOVE = 200;
const KEY_STEP = 20;
/** Where the chosen height is kept, so every request and every run opens with it. */
export const HEIGHT_KEY = "tessarin.responseHeight";

/** The accepted panel height for a pointer at `clientY`, or null when the move is out of bounds. */
export function panelHeightAt(innerHeight: number, clientY: number): number | null {
  const h = innerHeight - clientY;
  return h >= MIN_PANEL && h <= innerHeight - MIN_ABOVE ? h : null;
}

/** The height to draw in a window this high: the wanted one, within both minimums. */
export function fittedHeight(wanted: number, innerHeight: number): number {
  return Math.max(MIN_PANEL, Math.min(wanted, innerHeight - MIN_ABOVE));
}

function storedHeight(): number {
  try {
    const value = Number(localStorage.getItem(HEIGHT_KEY));
    return Number.isFinite(value) && value >= MIN_PANEL ? Math.round(value) : START_HEIGHT;
  } catch {
    return START_HEIGHT;
  }
}

function storeHeight(height: number): void {
  try {
    localStorage.setItem(HEIGHT_KEY, String(height));
  } catch {
    // Storage refused: the height still holds for this run's editor.
  }
}

/**
 * Panel height and the drag that changes it; listeners live only while dragging. The height
 * chosen is remembered, and drawn within the minimums of the window as it is now.
 */
export function useSplitter() {
  const [wanted, setWanted] = useState(storedHeight);
  const [innerHeight, setInnerHeight] = useState(() => window.innerHeight);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    const onResize = () => setInnerHeight(window.innerHeight);
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);

  useEffect(() => {
    if (!dragging) return undefined;
    let last: number | null = null;
    const onMove = (e: MouseEvent) => {
      const h = panelHeightAt(window.innerHeight, e.clientY);
      if (h !== null) {
        last = h;
        setWanted(h);
      }
    };
    const onUp = () => {
      setDragging(false);
      if (last !== null) storeHeight(last);
    };
    document.addEventListener("mousemove", onMove);
    document.addEventListener("mouseup", onUp);
    return () => {
      document.removeEventListener("mousemove", onMove);
      document.removeEventListener("mouseup", onUp);
    };
  }, [dragging]);

  const responseHeight = fittedHeight(wanted, innerHeight);

  /** Arrow keys on the focused splitter move it a step; the new height is remembered. */
  const onSplitterKey = (event: KeyboardEvent) => {
    const step = event.key === "ArrowUp" ? KEY_STEP : event.key === "ArrowDown" ? -KEY_STEP : 0;
    if (step === 0) return;
    event.preventDefault();
    const next = fittedHeight(responseHeight + step, innerHeight);
    setWanted(next);
    storeHeight(next);
  };

  return {
    responseHeight,
    maxHeight: Math.max(MIN_PANEL, innerHeight - MIN_ABOVE),
    dragging,
    startDrag: () => setDragging(true),
    onSplitterKey,
  };
}
