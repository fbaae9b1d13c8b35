// Writes a parsed tree out again as JSON indented by two spaces per level,
// the way JSON.stringify(value, null, 2) lays it out, without recursion.
import { RowKind, rowKind, type FlatJson } from "./flatJson";
import { rowName, rowString, rowToken, rowIsLast, closingBracket } from "./treeRows";

/** Past this many characters of indentation the indented copy is not made. */
export const MAX_INDENT_CHARS = 32 * 1024 * 1024;

export function indentationSize(tree: FlatJson): number {
  let total = 0;
  for (let i = 0; i < tree.count; i++) total += 2 * tree.depth[i];
  return total;
}

export function formatJson(tree: FlatJson): string {
  const lines: string[] = [];
  for (let i = 0; i < tree.count; i++) {
    const kind = rowKind(tree, i);
    const pad = "  ".repeat(tree.depth[i]);
    const comma = rowIsLast(tree, i) ? "" : ",";
    if (kind === RowKind.Close) {
      lines.push(pad + closingBracket(tree, i) + comma);
      continue;
    }
    const name = rowName(tree, i);
    const label = name === null ? "" : JSON.stringify(name) + ": ";
    let text: string;
    switch (kind) {
      case RowKind.OpenObject:
        lines.push(pad + label + "{");
        continue;
      case RowKind.OpenArray:
        lines.push(pad + label + "[");
        continue;
      case RowKind.String:
        text = JSON.stringify(rowString(tree, i));
        break;
      case RowKind.EmptyObject:
        text = "{}";
        break;
      case RowKind.EmptyArray:
        text = "[]";
        break;
      default:
        text = rowToken(tree, i);
        break;
    }
    lines.push(pad + label + text + comma);
  }
  return lines.join("\n");
}

/**
 * The clipboard text of a response body: indented again when it is JSON, else
 * unchanged. A deeply nested body whose indentation alone would run to many
 * megabytes is copied as it came, so a copy never exhausts memory.
 */
export function copyText(body: string, tree: FlatJson | null): string {
  if (tree === null || indentationSize(tree) > MAX_INDENT_CHARS) return body;
  return formatJson(tree);
}
