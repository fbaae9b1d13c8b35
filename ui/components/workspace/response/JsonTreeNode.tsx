import { memo, type CSSProperties } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { jsonPalette } from "../jsonPalette";
import { RowKind, rowKind, type FlatJson } from "./flatJson";
import { childCount, closingBracket, rowIsLast, rowName, rowString, rowToken } from "./treeRows";
import { useTranslation } from "../../../i18n";

export const ROW_HEIGHT = 24;
export const INDENT_PX = 24;
/** A single value longer than this is cut in the view (the copy button gives it whole). */
export const MAX_VALUE_CHARS = 20_000;

// One thin line per level, under the parent's chevron.
const GUIDES = `repeating-linear-gradient(to right, transparent 0 7px, currentColor 7px 8px, transparent 8px ${INDENT_PX}px)`;

function clip(text: string): string {
  return text.length > MAX_VALUE_CHARS ? text.slice(0, MAX_VALUE_CHARS) + "…" : text;
}

function Name({ name }: { name: string | null }) {
  if (!name) return null;
  return <span className={`${jsonPalette.key} whitespace-pre`}>"{clip(name)}": </span>;
}

function Comma({ last }: { last: boolean }) {
  return last ? null : <span className={jsonPalette.punctuation}>,</span>;
}

function Value({ tree, row }: { tree: FlatJson; row: number }) {
  switch (rowKind(tree, row)) {
    case RowKind.String:
      return <span className={jsonPalette.string}>"{clip(rowString(tree, row))}"</span>;
    case RowKind.Number:
      return <span className={jsonPalette.number}>{clip(rowToken(tree, row))}</span>;
    case RowKind.True:
      return <span className={jsonPalette.boolean}>true</span>;
    case RowKind.False:
      return <span className={jsonPalette.boolean}>false</span>;
    case RowKind.Null:
      return <span className={jsonPalette.null}>null</span>;
    case RowKind.EmptyObject:
      return <span className={jsonPalette.punctuation}>{"{}"}</span>;
    case RowKind.EmptyArray:
      return <span className={jsonPalette.punctuation}>[]</span>;
    default:
      return null;
  }
}

export interface JsonTreeNodeProps {
  tree: FlatJson;
  row: number;
  collapsed: boolean;
  onToggle: (row: number) => void;
  selected?: boolean;
  highlighted?: boolean;
  /** Height of a row in pixels; it follows the editor font size. */
  rowPx?: number;
}

/** One line of the response tree: an opening line, a value line or a closing line. */
export const JsonTreeNode = memo(function JsonTreeNode({
  tree,
  row,
  collapsed,
  onToggle,
  selected = false,
  highlighted = false,
  rowPx = ROW_HEIGHT,
}: JsonTreeNodeProps) {
  const { t } = useTranslation();
  const kind = rowKind(tree, row);
  const depth = tree.depth[row];
  const last = rowIsLast(tree, row);
  const guides = depth * INDENT_PX;
  const isClose = kind === RowKind.Close;
  const isOpen = kind === RowKind.OpenObject || kind === RowKind.OpenArray;
  const style: CSSProperties = {
    height: rowPx,
    paddingLeft: guides + (isClose ? INDENT_PX : 0),
  };

  return (
    <div
      className={`editor-row-text relative flex items-center font-mono whitespace-nowrap hover:bg-gray-100 dark:hover:bg-gray-800/60 ${
        highlighted
          ? "bg-yellow-100 dark:bg-yellow-900/40"
          : selected
            ? "bg-blue-50 dark:bg-blue-900/30"
            : ""
      }`}
      style={style}
      data-row={row}
      data-match={highlighted ? "current" : undefined}
      aria-selected={selected}
      role="treeitem"
    >
      {depth > 0 && (
        <span
          aria-hidden="true"
          className="absolute top-0 bottom-0 left-0 text-gray-200 dark:text-gray-700"
          style={{ width: guides, backgroundImage: GUIDES }}
        />
      )}
      {isClose ? (
        <>
          <span className={jsonPalette.punctuation}>{closingBracket(tree, row)}</span>
          <Comma last={last} />
        </>
      ) : isOpen ? (
        <>
          <button
            type="button"
            aria-label={collapsed ? t("response.tree.expand") : t("response.tree.collapse")}
            aria-expanded={!collapsed}
            onClick={(e) => {
              e.stopPropagation();
              onToggle(row);
            }}
            className="flex w-5 shrink-0 items-center text-gray-400"
          >
            {collapsed ? <ChevronRight size={14} /> : <ChevronDown size={14} />}
          </button>
          <Name name={rowName(tree, row)} />
          <span className={jsonPalette.punctuation}>{kind === RowKind.OpenArray ? "[" : "{"}</span>
          {collapsed && (
            <>
              <span className="mx-1 text-xs text-gray-400 italic">
                {kind === RowKind.OpenArray ? `Array(${childCount(tree, row)})` : "{...}"}
              </span>
              <span className={jsonPalette.punctuation}>{closingBracket(tree, row)}</span>
              <Comma last={last} />
            </>
          )}
        </>
      ) : (
        <>
          <span className="w-5 shrink-0" />
          <Name name={rowName(tree, row)} />
          <Value tree={tree} row={row} />
          <Comma last={last} />
        </>
      )}
    </div>
  );
});
