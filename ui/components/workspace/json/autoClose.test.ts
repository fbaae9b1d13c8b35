import { describe, expect, it } from "vitest";
import { marksAfterChange, typeKey } from "./autoClose";

/** Types each character as the editor gets it: its own keys through typeKey, others as plain input. */
function typeAll(start: string, keys: string[]): { text: string; caret: number } {
  let text = start;
  let caret = start.length;
  let marks: number[] = [];
  for (const key of keys) {
    const { edit, marks: next } = typeKey(text, caret, caret, key, marks);
    if (edit) {
      text = edit.text;
      caret = edit.selectionStart;
      marks = next;
    } else {
      const after =
        key === "Backspace"
          ? text.slice(0, caret - 1) + text.slice(caret)
          : text.slice(0, caret) + key + text.slice(caret);
      marks = marksAfterChange(text, after, marks);
      caret += key === "Backspace" ? -1 : key.length;
      text = after;
    }
  }
  return { text, caret };
}

const chars = (s: string) => [...s];

describe("typing JSON by hand", () => {
  // keys typed in an empty editor -> text
  it.each<[string, string[], string]>([
    ["a text", chars('"abc"'), '"abc"'],
    ["a list of one text", chars('["x"]'), '["x"]'],
    ["an object", chars('{"k": [1, {"n": null}]}'), '{"k": [1, {"n": null}]}'],
    ["an empty object and list", chars("{[]}"), "{[]}"],
    ["an object over lines", ["{", "Enter", ...chars('"a": 1'), "Enter"], '{\n    "a": 1\n    \n}'],
    ["a text with an escaped quote", chars('"a\\"b"'), '"a\\"b"'],
  ])("%s", (_name, keys, text) => {
    expect(typeAll("", keys).text).toBe(text);
  });

  it("steps over a closer only when the editor typed it", () => {
    // A quote that was already there gets one more, as before.
    expect(typeKey('""', 1, 1, '"', []).edit?.text).toBe('"""');
    expect(typeKey("]", 0, 0, "]", []).edit).toBeNull();
    // After a deletion in front of it, the typed closer still steps over its own place.
    const typed = typeAll("", [...chars('["ab'), "Backspace"]);
    expect(typed.text).toBe('["a"]');
    expect(typeAll("", [...chars('["ab'), "Backspace", '"', "]"]).text).toBe('["a"]');
  });

  it("moves marks behind a change and drops those inside it", () => {
    expect(marksAfterChange("[]", '[""]', [1])).toEqual([3]);
    expect(marksAfterChange('"ab"', '"a"', [3])).toEqual([2]);
    expect(marksAfterChange('x"y"', 'x"', [3])).toEqual([]);
    expect(marksAfterChange("ab", "abc", [])).toEqual([]);
  });
});
