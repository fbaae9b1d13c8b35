import { useCallback, useMemo, useRef, useState } from "react";
import type { FlatJson } from "./flatJson";
import { INDENT_PX, JsonTreeNode, MAX_VALUE_CHARS, ROW_HEIGHT } from "./JsonTreeNode";
import { visibleRows } from "./treeRows";
import { useWindowedRows } from "./useWindowedRows";

const PAD = 16;
const NONE: ReadonlySet<number> = new Set();
const CHAR_PX = 8.5;

/**
 * The response tree, fully expanded at first. Only the rows on screen are drawn,
 * so a body of many megabytes stays as quick to scroll as a small one.
 */
export function JsonTreeView({ tree }: { tree: FlatJson }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  // Collapsed rows belong to one parsed body; a new body starts fully expanded.
  const [state, setState] = useState<{ tree: FlatJson; rows: ReadonlySet<number> }>({
    tree,
    rows: NONE,
  });
  const collapsed = state.tree === tree ? state.rows : NONE;
  const rows = useMemo(() => visibleRows(tree, collapsed), [tree, collapsed]);
  const win = useWindowedRows(scrollRef, rows.length, ROW_HEIGHT, PAD);

  const onToggle = useCallback(
    (row: number) => {
      setState((prev) => {
        const next = new Set(prev.tree === tree ? prev.rows : NONE);
        if (!next.delete(row)) next.add(row);
        return { tree, rows: next };
      });
    },
    [tree],
  );

  const width = Math.ceil(Math.min(tree.widest, MAX_VALUE_CHARS * 2) * CHAR_PX) + 2 * INDENT_PX;
  const drawn = [];
  for (let i = win.first; i < win.last; i++) {
    const row = rows[i];
    drawn.push(
      <JsonTreeNode
        key={row}
        tree={tree}
        row={row}
        collapsed={collapsed.has(row)}
        onToggle={onToggle}
      />,
    );
  }

  return (
    <div
      ref={scrollRef}
      data-testid="json-tree"
      className="h-full w-full overflow-auto"
      style={{ padding: PAD }}
    >
      <div className="relative" style={{ height: win.extent, minWidth: width }}>
        {/* One block moves with the scroll; rows stay put inside it, so a scroll step only adds and drops rows. */}
        <div className="absolute right-0 left-0" style={{ top: win.top(win.first) }}>
          {drawn}
        </div>
      </div>
    </div>
  );
}
