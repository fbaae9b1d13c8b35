import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { parseFlatJson, RowKind, rowKind } from "./flatJson";
import { JsonTreeNode } from "./JsonTreeNode";

/** How long after the panel appears the sample is laid out: after the page's own first frames. */
const AFTER_MS = 300;
/** Every kind of row once, and an array to show collapsed. */
const SAMPLE = '{"a": [1, -1.5, "b", true, false, null, {}, []], "c": {"d": [0]}}';

function noToggle(): void {}

/**
 * The response tree's rows, laid out once where nobody sees them after the panel has settled,
 * then removed in the same task. The first tree a page shows pays for loading its fonts (tens
 * of milliseconds each in the desktop's webview), its styles and the first runs of its code;
 * paid here, that stays out of the task that shows a large response's first rows.
 */
export function TreeWarmup() {
  const [phase, setPhase] = useState<"waiting" | "laying out" | "done">("waiting");
  const sample = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => setPhase("laying out"), AFTER_MS);
    return () => clearTimeout(timer);
  }, []);
  useLayoutEffect(() => {
    if (phase !== "laying out") return;
    void sample.current?.offsetHeight;
    // Applied before this task ends: the rows are never on a frame nor seen by another task.
    setPhase("done");
  }, [phase]);
  if (phase !== "laying out") return null;
  const tree = parseFlatJson(SAMPLE);
  if (!tree) return null;
  const rows = Array.from({ length: tree.count }, (_, row) => row);
  const collapsed = rows.findLast((row) => rowKind(tree, row) === RowKind.OpenArray);
  return (
    <div
      ref={sample}
      aria-hidden="true"
      className="pointer-events-none invisible absolute top-0 -left-[9999px] w-96"
    >
      {rows.map((row) => (
        <JsonTreeNode
          key={row}
          tree={tree}
          row={row}
          collapsed={row === collapsed}
          onToggle={noToggle}
        />
      ))}
    </div>
  );
}
