import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { exactBytes, humanSize } from "./body/humanSize";
import { parseFlatJson, RowKind, rowKind } from "./flatJson";
import { JsonTreeNode } from "./JsonTreeNode";

/** How long after the panel appears the sample is laid out: after the page's own first frames. */
const AFTER_MS = 300;
/** Every kind of row once, and an array to show collapsed. */
const SAMPLE = '{"a": [1, -1.5, "b", true, false, null, {}, []], "c": {"d": [0]}}';

function noToggle(): void {}

/**
 * What the panel's first response costs once, paid after the panel has settled instead of in the
 * task that shows that response: the sizes' number and plural formatters (their language's data
 * loads on first use, 30-90 ms), and the tree's rows, laid out once where nobody sees them and
 * removed in the same task (their fonts, tens of milliseconds each in the desktop's webview,
 * their styles and the first runs of their code).
 */
export function ResponseWarmup() {
  const [phase, setPhase] = useState<"waiting" | "laying out" | "done">("waiting");
  const sample = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => {
      exactBytes(12345);
      humanSize(1536);
      setPhase("laying out");
    }, AFTER_MS);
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
