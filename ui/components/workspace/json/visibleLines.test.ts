import { describe, expect, it } from "vitest";
import { LINE_PX, lineWindow } from "./visibleLines";

const lines = (n: number) => Array.from({ length: n }, (_, i) => `line ${i}`).join("\n");

describe("the lines the colour layer draws", () => {
  // text, scroll position, view height -> first line, first and last line drawn, total
  it.each<[string, string, number, number, number, string, string, number]>([
    ["a short text whole", lines(5), 0, 400, 0, "line 0", "line 4", 5],
    ["an empty text as one line", "", 0, 400, 0, "", "", 1],
    ["the top of a long text", lines(10_000), 0, 400, 0, "line 0", "line 79", 10_000],
    [
      "a window around the view",
      lines(10_000),
      5000 * LINE_PX,
      400,
      4969,
      "line 4969",
      "line 5048",
      10_000,
    ],
    [
      "the end of a long text",
      lines(10_000),
      9990 * LINE_PX,
      400,
      9959,
      "line 9959",
      "line 9999",
      10_000,
    ],
    ["a final empty line", "a\n", 0, 400, 0, "a", "", 2],
  ])("%s", (_name, text, top, height, first, head, tail, total) => {
    const window = lineWindow(text, top, height);
    const drawn = window.text.split("\n");
    expect([window.first, drawn[0], drawn.at(-1), window.total]).toEqual([
      first,
      head,
      tail,
      total,
    ]);
  });
});
