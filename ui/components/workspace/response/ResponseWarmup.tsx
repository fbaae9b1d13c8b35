import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { exactBytes, humanSize } from "./body/humanSize";
import { parseFlatJson, RowKind, rowKind } from "./flatJson";
import { JsonTreeNode } from "./JsonTreeNode";

/** The longest a step waits for the page to be idle: it runs after the page's own first frames. */
const WITHIN_MS = 300;
/** Every kind of row once, and an array to show collapsed. */
const SAMPLE = '{"a": [1, -1.5, "b", true, false, null, {}, []], "c": {"d": [0]}}';

/** Each step runs in a task of its own, so that none holds the page long. */
type Phase = "waiting" | "fonts" | "after fonts" | "rows" | "done";
const NEXT: Partial<Record<Phase, Phase>> = { fonts: "after fonts", rows: "done" };

function noToggle(): void {}

/** Runs `step` once the page is idle, or after WITHIN_MS where the browser cannot tell; a cancel. */
function whenIdle(step: () => void): () => void {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(step, { timeout: WITHIN_MS });
    return () => cancelIdleCallback(handle);
  }
  const timer = setTimeout(step, WITHIN_MS);
  return () => clearTimeout(timer);
}

function SampleRows() {
  const tree = parseFlatJson(SAMPLE);
  if (!tree) return null;
  const rows = Array.from({ length: tree.count }, (_, row) => row);
  const collapsed = rows.findLast((row) => rowKind(tree, row) === RowKind.OpenArray);
  return rows.map((row) => (
    <JsonTreeNode
      key={row}
      tree={tree}
      row={row}
      collapsed={row === collapsed}
      onToggle={noToggle}
    />
  ));
}

/**
 * The faces of the tree and the toolbar (the status in bold monospace, the tabs in medium):
 * punctuation and digits only, so that nothing looking for words finds them.
 */
function SampleFonts() {
  return (
    <>
      <div className="editor-row-text flex font-mono">
        <span>{'{"": [0, -1.5]},'}</span>
        <span className="mx-1 text-xs italic">(0)</span>
        <span className="text-xs font-bold">200</span>
      </div>
      <span className="text-xs font-medium">0 1</span>
    </>
  );
}

/**
 * What the panel's first response costs once, paid in idle moments after the panel has settled
 * instead of in the task that shows that response: the sizes' number and plural formatters (their language's data
 * loads on first use, 20-90 ms), the tree's fonts (tens of milliseconds each in the desktop's
 * webview), and its rows' styles and the first runs of their code. The samples are laid out where
 * nobody sees them and removed in the same task.
 */
export function ResponseWarmup() {
  const [phase, setPhase] = useState<Phase>("waiting");
  const sample = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (phase !== "waiting" && phase !== "after fonts") return undefined;
    return whenIdle(() => {
      if (phase === "waiting") {
        exactBytes(12345);
        humanSize(1536);
      }
      setPhase(phase === "waiting" ? "fonts" : "rows");
    });
  }, [phase]);
  useLayoutEffect(() => {
    const next = NEXT[phase];
    if (!next) return;
    void sample.current?.offsetHeight;
    // Applied before this task ends: the sample is never on a frame nor seen by another task.
    setPhase(next);
  }, [phase]);
  if (phase !== "fonts" && phase !== "rows") return null;
  return (
    <div
      ref={sample}
      aria-hidden="true"
      className="pointer-events-none invisible absolute top-0 -left-[9999px] w-96"
    >
      {phase === "fonts" ? <SampleFonts /> : <SampleRows />}
    </div>
  );
}
