import { describe, expect, it } from "vitest";
import { lineAt, lineStart, MAX_WINDOW_LINES, planWindow, spanOf } from "./textWindow";

const text = "a\n\nbb\nccc\n\ndddd";
const starts = [0, 2, 3, 6, 10, 11];

describe("lines of a text found from an anchor", () => {
  it("finds each line's start and each offset's line from any other line", () => {
    for (const [line, offset] of starts.entries()) {
      for (const [from, at] of starts.entries()) {
        expect(lineStart(text, line, { line: from, offset: at })).toBe(offset);
        expect(lineAt(text, offset, { line: from, offset: at })).toBe(line);
      }
    }
  });

  // first, last -> the span's text (no break after its last line)
  it.each<[number, number, string]>([
    [0, 0, "a"],
    [1, 3, "\nbb\nccc"],
    [4, 9, "\ndddd"],
    [-3, 1, "a\n"],
  ])("lines %i to %i", (first, last, held) => {
    const span = spanOf(text, first, last, starts.length, { line: 3, offset: 6 });
    expect(text.slice(span.start, span.end)).toBe(held);
  });
});

describe("the lines a text area holds", () => {
  // view, selection, current window -> lines to hold (null: keep)
  it.each<
    [
      string,
      [number, number],
      [number, number] | null,
      [number, number] | null,
      [number, number] | null,
    ]
  >([
    ["the view with two margins", [1000, 1040], null, null, [840, 1200]],
    ["the top of the text", [0, 40], [0, 0], null, [0, 200]],
    ["a window that still holds the view", [1000, 1040], [1010, 1010], [840, 1200], null],
    ["a view near the window's edge", [1100, 1140], [1110, 1110], [840, 1200], [940, 1300]],
    ["a selection a screen away, with it", [1000, 1040], [900, 900], null, [740, 1200]],
    ["a selection far away, without it", [10_000, 10_040], [5, 5], null, [9840, 10_200]],
    ["a large selection over the view, whole", [500, 540], [0, 19_999], null, [0, 19_999]],
    ["a window far larger than needed, shrunk", [500, 540], [510, 510], [0, 19_999], [340, 700]],
  ])("%s", (_, view, selection, current, lines) => {
    expect(planWindow(20_000, view, selection, current, 80).lines).toEqual(lines);
  });

  it("holds a selection up to its line limit from the view, and none farther", () => {
    const plan = (line: number) => planWindow(20_000, [0, 40], [line, line], null, 80).lines!;
    expect(plan(MAX_WINDOW_LINES - 200)[1]).toBeGreaterThan(MAX_WINDOW_LINES - 200);
    expect(plan(MAX_WINDOW_LINES + 200)[1]).toBe(200);
  });
});
