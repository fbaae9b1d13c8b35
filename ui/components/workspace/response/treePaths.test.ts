import { describe, expect, it } from "vitest";
import { parseFlatJson, type FlatJson } from "./flatJson";
import { ancestors, jsonPathOf, openRowsFrom, rowAtOffset, valueText } from "./treePaths";
import { rowName } from "./treeRows";

const SOURCE = '{"items":[{"id":1,"tags":["a"]},{"id":2,"odd key":"x\'y"}],"n":null}';
const tree = parseFlatJson(SOURCE) as FlatJson;

function rowNamed(name: string, nth = 0): number {
  let seen = 0;
  for (let i = 0; i < tree.count; i++) if (rowName(tree, i) === name && seen++ === nth) return i;
  throw new Error(name);
}

describe("paths and values of tree rows", () => {
  it.each<[string, number, string, string]>([
    ["the root", 0, "$", SOURCE],
    ["a member", rowNamed("n"), "$.n", "null"],
    ["an array element's member", rowNamed("id", 1), "$.items[1].id", "2"],
    ["a nested array", rowNamed("tags"), "$.items[0].tags", '["a"]'],
    ["a name that needs quoting", rowNamed("odd key"), "$.items[1]['odd key']", "x'y"],
  ])("%s", (_what, row, path, value) => {
    expect(jsonPathOf(tree, row)).toBe(path);
    expect(valueText(tree, row)).toBe(value);
  });

  it("finds the row holding an offset, and the rows above it", () => {
    const at = SOURCE.indexOf('"x');
    const row = rowAtOffset(tree, at);
    expect(rowName(tree, row)).toBe("odd key");
    expect(ancestors(tree, row).map((r) => jsonPathOf(tree, r))).toEqual([
      "$",
      "$.items",
      "$.items[1]",
    ]);
  });

  it("collapses from a depth down for 'expand to this level'", () => {
    const names = [...openRowsFrom(tree, 2)].map((r) => jsonPathOf(tree, r));
    expect(names).toEqual(["$.items[0]", "$.items[0].tags", "$.items[1]"]);
  });
});
