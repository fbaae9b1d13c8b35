import { describe, expect, it } from "vitest";
import { colourRows, patchRows } from "./lineRows";

const lines = (text: string) => text.split("\n");

describe("the colour rows of wrapped text after an edit", () => {
  // before -> after: the rows read as the new text, and rows of unchanged lines are kept
  it.each<[string, string, string]>([
    ["a letter in a middle line", '{\n  "a": 1,\n  "b": 2\n}', '{\n  "a": 12,\n  "b": 2\n}'],
    ["a new line", '{\n  "a": 1\n}', '{\n  "a": 1,\n  \n}'],
    ["lines joined", "[\n1,\n2,\n3\n]", "[\n1,2,\n3\n]"],
    ["the same line twice, one removed", "1\n1\n1", "1\n1"],
    ["everything replaced", "a\nb", '{"k": true}'],
    ["from nothing", "", "[\n]"],
    ["a line break typed first", "a\nb", "\na\nb"],
    ["the last line removed", "a\nb\n", "a\nb"],
    ["the same line repeated, one added in the middle", "x\nx\nx", "x\nx\nx\nx"],
  ])("%s", (_, before, after) => {
    const layer = document.createElement("pre");
    patchRows(layer, null, before);
    const kept = [...layer.children];
    patchRows(layer, before, after);
    expect(layer.textContent).toBe(after + "\n");
    expect([...layer.children].map((r) => r.textContent)).toEqual(
      lines(after).map((l) => l + "\n"),
    );
    const reused = [...layer.children].filter((r) => kept.includes(r)).length;
    const b = lines(before);
    const a = lines(after);
    let same = 0;
    while (same < Math.min(a.length, b.length) && a[same] === b[same]) same++;
    expect(reused).toBeGreaterThanOrEqual(same);
  });

  it("colours tokens and keeps markup in the text as text", () => {
    const layer = document.createElement("pre");
    patchRows(layer, null, '{"k": "<b>x</b>",\n true}');
    expect(layer.querySelector("b")).toBeNull();
    expect(layer.querySelectorAll("span")).toHaveLength(3);
  });

  it("colours only the rows asked for, and the others once they are asked for", () => {
    const layer = document.createElement("pre");
    const text = ['{"a": 1,', '"<b>": true,', '"c": null}'].join("\n");
    patchRows(layer, null, text, [1, 1]);
    const spans = () => [...layer.children].map((r) => r.querySelectorAll("span").length);
    expect(spans()).toEqual([0, 2, 0]);
    expect(layer.textContent).toBe(text + "\n");
    colourRows(layer, 0, 5);
    expect(spans()).toEqual([2, 2, 2]);
    expect(layer.textContent).toBe(text + "\n");
    expect(layer.querySelector("b")).toBeNull();
  });
});
