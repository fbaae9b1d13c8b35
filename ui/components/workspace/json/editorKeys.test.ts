import { describe, expect, it } from "vitest";
import { applyEditorKey } from "./editorKeys";

// "|" marks the caret; "[" and "]" would clash with JSON, so a selection is given as [s, e].
function at(text: string): [string, number] {
  const i = text.indexOf("|");
  return [text.slice(0, i) + text.slice(i + 1), i];
}

describe("JSON editor keys", () => {
  const caretCases: Array<[string, string, string, string]> = [
    ["typing { in an empty editor pairs it", "|", "{", "{|}"],
    ["Enter between braces opens an indented line", "{|}", "Enter", "{\n    |\n}"],
    [
      "Enter between brackets on an indented line keeps the bracket's indent",
      '        "a": [|]',
      "Enter",
      '        "a": [\n            |\n        ]',
    ],
    ["Enter after a tab-indented line copies the tab", "\tx|", "Enter", "\tx\n\t|"],
    ["Enter at the very start adds a bare line break", "|x", "Enter", "\n|x"],
    [
      "Enter inside the leading white space counts only what is before the caret",
      "  |  x",
      "Enter",
      "  \n  |  x",
    ],
    ["Tab without a selection inserts four spaces", "a|b", "Tab", "a    |b"],
    ["typing [ pairs it", "x|", "[", "x[|]"],
    ['typing " pairs it', "|", '"', '"|"'],
    ['typing " before a " inserts one more', '|"', '"', '"|"'],
    ["typing { before a } inserts only the brace", "|}", "{", "{|}"],
  ];
  it.each(caretCases)("%s", (_name, before, key, after) => {
    const [text, pos] = at(before);
    const [want, caret] = at(after);
    expect(applyEditorKey(text, pos, pos, key)).toEqual({
      text: want,
      selectionStart: caret,
      selectionEnd: caret,
    });
  });

  const selectionCases: Array<[string, string, number, number, string, string, number, number]> = [
    [
      "Tab indents every line the selection touches",
      "l1\nline2\nline3\nl4",
      5,
      13,
      "Tab",
      "l1\n    line2\n    line3\nl4",
      3,
      22,
    ],
    [
      "Tab with a selection ending after a line break takes the next line too",
      "a\nb\nc",
      0,
      2,
      "Tab",
      "    a\n    b\nc",
      0,
      11,
    ],
    ["Tab from position 0 indents an empty first line", "\nx", 0, 2, "Tab", "    \n    x", 0, 10],
    ["typing { over a selection replaces it", "ab", 0, 2, "{", "{}", 1, 1],
  ];
  it.each(selectionCases)("%s", (_name, text, s, e, key, want, ws, we) => {
    expect(applyEditorKey(text, s, e, key)).toEqual({
      text: want,
      selectionStart: ws,
      selectionEnd: we,
    });
  });

  it("leaves other keys to the platform", () => {
    for (const key of ["a", "}", "]", "Backspace", "s"])
      expect(applyEditorKey("x", 1, 1, key)).toBeNull();
  });
});
