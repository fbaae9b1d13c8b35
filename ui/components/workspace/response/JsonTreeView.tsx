import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import type { FlatJson } from "./flatJson";
import { useEditorMetrics } from "../../useEditorAppearance";
import { INDENT_PX, JsonTreeNode, MAX_VALUE_CHARS, ROW_HEIGHT } from "./JsonTreeNode";
import { TreeMenu, type TreeAction } from "./TreeMenu";
import { ancestors, jsonPathOf, openRowsFrom, valueText } from "./treePaths";
import { isOpenRow, visibleRows, type RowList } from "./treeRows";
import { MAX_SCROLL_PX, useWindowedRows } from "./useWindowedRows";
import { t, useTranslation } from "../../../i18n";

const PAD = 16;
const NONE: ReadonlySet<number> = new Set();
/** Width of a monospace character at the default 14 px editor font. */
const CHAR_PX = 8.5;

export interface JsonTreeViewProps {
  tree: FlatJson;
  /** A row to bring into view, its collapsed parents expanded; a new object each time. */
  reveal?: { row: number } | null;
  /** The row of the current find match, marked. */
  highlight?: number | null;
  /** Called with text for the clipboard and what it is, for the confirmation. */
  onCopy?: (text: string, what: string) => void;
}

/** On the page's timeline: from a loaded body's arrival to its tree's commit, then to a frame. */
function markTreeShown(): void {
  const arrived = performance.getEntriesByName("body arrived", "mark").at(-1);
  if (!arrived) return;
  performance.clearMarks("body arrived");
  try {
    const committed = performance.now();
    performance.measure("body render", { start: arrived.startTime, end: committed });
    requestAnimationFrame(() => performance.measure("body frame", { start: committed }));
  } catch {
    // A timeline that refuses a step loses only the figure.
  }
}

/**
 * The response tree, fully expanded at first. Only the rows on screen are drawn,
 * so a body of many megabytes stays as quick to scroll as a small one.
 */
export function JsonTreeView({ tree, reveal, highlight, onCopy }: JsonTreeViewProps) {
  useTranslation();
  const scrollRef = useRef<HTMLDivElement>(null);
  // Collapsed rows belong to one parsed body; a new body starts fully expanded.
  const [state, setState] = useState<{ tree: FlatJson; rows: ReadonlySet<number> }>({
    tree,
    rows: NONE,
  });
  const [selected, setSelected] = useState<{ tree: FlatJson; row: number } | null>(null);
  const [menu, setMenu] = useState<{ row: number; x: number; y: number } | null>(null);
  const collapsed = state.tree === tree ? state.rows : NONE;
  const rows = useMemo(() => visibleRows(tree, collapsed), [tree, collapsed]);
  const { fontPx, linePx } = useEditorMetrics();
  // Rows grow with the editor font; the default 14 px text keeps the 24 px row.
  const rowPx = Math.max(ROW_HEIGHT, linePx + 4);
  const win = useWindowedRows(scrollRef, rows.length, rowPx, PAD);
  const current = selected && selected.tree === tree ? selected.row : null;
  useLayoutEffect(() => markTreeShown(), [tree]);

  const setCollapsed = useCallback(
    (change: (prev: ReadonlySet<number>) => ReadonlySet<number>) =>
      setState((prev) => ({ tree, rows: change(prev.tree === tree ? prev.rows : NONE) })),
    [tree],
  );

  const onToggle = useCallback(
    (row: number) =>
      setCollapsed((prev) => {
        const next = new Set(prev);
        if (!next.delete(row)) next.add(row);
        return next;
      }),
    [setCollapsed],
  );

  const scrollToRow = useCallback(
    (row: number, list: RowList) => {
      const el = scrollRef.current;
      if (!el) return;
      const at = Math.min(list.lowerBound(row), Math.max(0, list.length - 1));
      const viewport = el.clientHeight || 600;
      const content = list.length * rowPx;
      const extent = Math.min(content, MAX_SCROLL_PX);
      const shown = Math.max(0, el.scrollTop - PAD);
      const position =
        extent === content
          ? shown
          : (shown / Math.max(1, extent - viewport)) * (content - viewport);
      const y = at * rowPx;
      if (y >= position && y + rowPx <= position + viewport) return;
      const target = Math.max(0, y - viewport / 3);
      el.scrollTop =
        PAD +
        (extent === content
          ? target
          : (target / Math.max(1, content - viewport)) * (extent - viewport));
    },
    [rowPx],
  );

  // Bring a find match into view: expand its collapsed parents first.
  const pendingReveal = useRef<number | null>(null);
  useEffect(() => {
    if (!reveal) return;
    const path = ancestors(tree, reveal.row);
    pendingReveal.current = reveal.row;
    if (path.some((r) => collapsed.has(r))) {
      setCollapsed((prev) => {
        const next = new Set(prev);
        for (const r of path) next.delete(r);
        return next;
      });
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new reveal moves the view
  }, [reveal, tree]);
  useEffect(() => {
    if (pendingReveal.current === null) return;
    const row = pendingReveal.current;
    pendingReveal.current = null;
    scrollToRow(row, rows);
  }, [rows, scrollToRow, reveal]);

  const act = useCallback(
    (action: TreeAction, row: number) => {
      setMenu(null);
      if (action === "copy-value") onCopy?.(valueText(tree, row), t("response.copyWhat.value"));
      else if (action === "copy-path") onCopy?.(jsonPathOf(tree, row), t("response.copyWhat.path"));
      else if (action === "collapse-all") setCollapsed(() => openRowsFrom(tree, 0));
      else if (action === "expand-all") setCollapsed(() => NONE);
      else if (action === "expand-level")
        setCollapsed(() => openRowsFrom(tree, tree.depth[row] + 1));
      scrollRef.current?.focus();
    },
    [tree, onCopy, setCollapsed],
  );

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    const found = current === null ? -1 : rows.lowerBound(current);
    const index = found >= 0 && found < rows.length && rows.at(found) === current ? found : -1;
    const move = (to: number) => {
      const row = rows.at(Math.max(0, Math.min(rows.length - 1, to)));
      setSelected({ tree, row });
      scrollToRow(row, rows);
      e.preventDefault();
    };
    if (e.key === "ArrowDown") move(index + 1);
    else if (e.key === "ArrowUp") move(index < 0 ? 0 : index - 1);
    else if (current === null) return;
    else if ((e.key === "Enter" || e.key === " ") && isOpenRow(tree, current)) {
      onToggle(current);
      e.preventDefault();
    } else if (e.key === "ContextMenu" || (e.shiftKey && e.key === "F10")) {
      const row = document.querySelector(`[data-row="${current}"]`)?.getBoundingClientRect();
      setMenu({ row: current, x: row ? row.left + 40 : 40, y: row ? row.bottom : 40 });
      e.preventDefault();
    } else if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === "c") {
      act(e.shiftKey ? "copy-path" : "copy-value", current);
      e.preventDefault();
    }
  };

  const charPx = (CHAR_PX * fontPx) / 14;
  const width = Math.ceil(Math.min(tree.widest, MAX_VALUE_CHARS * 2) * charPx) + 2 * INDENT_PX;
  const drawn = [];
  for (let i = win.first; i < win.last; i++) {
    const row = rows.at(i);
    drawn.push(
      <JsonTreeNode
        key={row}
        tree={tree}
        row={row}
        collapsed={collapsed.has(row)}
        onToggle={onToggle}
        selected={row === current}
        highlighted={row === highlight}
        rowPx={rowPx}
      />,
    );
  }

  const rowOf = (target: EventTarget | null): number | null => {
    const el = (target as HTMLElement | null)?.closest?.("[data-row]");
    return el ? Number(el.getAttribute("data-row")) : null;
  };

  return (
    <div
      ref={scrollRef}
      data-testid="json-tree"
      role="tree"
      aria-label={t("response.tree.tree")}
      tabIndex={0}
      className="h-full w-full overflow-auto outline-none"
      style={{ padding: PAD }}
      onKeyDown={onKeyDown}
      onClick={(e) => {
        const row = rowOf(e.target);
        if (row !== null) setSelected({ tree, row });
      }}
      onContextMenu={(e) => {
        const row = rowOf(e.target);
        if (row === null) return;
        e.preventDefault();
        setSelected({ tree, row });
        setMenu({ row, x: e.clientX, y: e.clientY });
      }}
    >
      <div className="relative" style={{ height: win.extent, minWidth: width }}>
        {/* One block moves with the scroll; rows stay put inside it, so a scroll step only adds and drops rows. */}
        <div className="absolute right-0 left-0" style={{ top: win.top(win.first) }}>
          {drawn}
        </div>
      </div>
      {menu && (
        <TreeMenu
          x={menu.x}
          y={menu.y}
          onAction={(action) => act(action, menu.row)}
          onClose={() => {
            setMenu(null);
            scrollRef.current?.focus();
          }}
        />
      )}
    </div>
  );
}
