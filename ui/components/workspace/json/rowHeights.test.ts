import { describe, expect, it } from "vitest";
import { estimateHeights, estimateRows, RowHeights } from "./rowHeights";

describe("estimateRows", () => {
  // characters, columns -> rows
  it.each([
    [0, 80, 1],
    [1, 80, 1],
    [80, 80, 1],
    [81, 80, 2],
    [400, 80, 5],
    [10, 0, 10],
    [10, Infinity, 1],
  ])("%i characters in %d columns take %i rows", (length, columns, rows) => {
    expect(estimateRows(length, columns)).toBe(rows);
  });
});

describe("estimateHeights", () => {
  // text, columns -> each line's height at 20 px a row
  it.each([
    ["", 10, [20]],
    ["abc", 10, [20]],
    ["a\n\nb", 10, [20, 20, 20]],
    ["x".repeat(25) + "\nyy\n", 10, [60, 20, 20]],
  ])("%j in %d columns", (text, columns, heights) => {
    expect(estimateHeights(text, columns, 20)).toEqual(heights);
  });
});

describe("RowHeights", () => {
  // heights, y -> the line drawn there
  it.each([
    [[20, 60, 20], -5, 0],
    [[20, 60, 20], 0, 0],
    [[20, 60, 20], 19.5, 0],
    [[20, 60, 20], 20, 1],
    [[20, 60, 20], 79, 1],
    [[20, 60, 20], 80, 2],
    [[20, 60, 20], 10_000, 2],
    [[], 50, 0],
  ])("lines of %j: y %d is on line %i", (heights, y, line) => {
    expect(new RowHeights(heights).lineAt(y)).toBe(line);
  });

  // start, removed, new heights -> every top after the splice, and the total
  it.each([
    ["a measured line taller than its estimate", 1, 1, [45], [0, 20, 65, 85], 105],
    ["two lines joined into one", 1, 2, [30], [0, 20, 50], 70],
    ["a line split in three", 2, 1, [20, 20, 20], [0, 20, 40, 60, 80, 100], 120],
    ["the first line deleted", 0, 1, [], [0, 20, 40], 60],
    ["every line replaced", 0, 4, [10], [0], 10],
  ])("after %s, the tops follow", (_, first, removed, added, tops, total) => {
    const rows = new RowHeights([20, 20, 20, 20]);
    // Tops read before the change must not be served after it.
    expect(rows.total()).toBe(80);
    rows.splice(first, removed, added);
    expect(tops.map((_, line) => rows.top(line))).toEqual(tops);
    expect(rows.total()).toBe(total);
    expect(rows.count).toBe(tops.length);
    expect(rows.lineAt(tops.at(-1)!)).toBe(tops.length - 1);
  });

  it("keeps the tops of a long text right through many small changes", () => {
    const heights = Array.from({ length: 5_000 }, (_, i) => 20 + (i % 3) * 20);
    const rows = new RowHeights([...heights]);
    for (let step = 0; step < 50; step++) {
      const at = (step * 977) % heights.length;
      const added = step % 2 ? [20, 40] : [60];
      heights.splice(at, 1, ...added);
      rows.splice(at, 1, added);
      const probe = (step * 131) % heights.length;
      expect(rows.top(probe)).toBe(heights.slice(0, probe).reduce((a, b) => a + b, 0));
    }
    expect(rows.total()).toBe(heights.reduce((a, b) => a + b, 0));
  });
});
