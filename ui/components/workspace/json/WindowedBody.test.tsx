import { useState } from "react";
import { beforeEach, describe, expect, it } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { JsonBodyEditor } from "./JsonBodyEditor";
import { WINDOW_LIMIT } from "./JsonCodeEditor";
import { DEFAULT_SETTINGS, useSettingsStore } from "../../../stores/SettingsStore";
import { LINE_PX, PAD_PX } from "./visibleLines";

// A body past the size where the editor holds a window of lines: line i reads `    "k<i>": <i>,`.
const LINES = 20_000;
const big = [
  "{",
  ...Array.from({ length: LINES }, (_, i) => `    "k${i}": ${i},`),
  '    "z": 0',
  "}",
].join("\n");

let latest = "";
function Harness({ start }: { start: string }) {
  const [text, setText] = useState(start);
  return (
    <JsonBodyEditor
      value={text}
      onChange={(t) => {
        latest = t;
        setText(t);
      }}
    />
  );
}

const area = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "JSON body" });
const scroller = () => screen.getByTestId("json-body-scroll");
const layer = () => scroller().querySelector("pre")!;
const lineOffset = (text: string, line: number) => {
  let at = 0;
  for (let i = 0; i < line; i++) at = text.indexOf("\n", at) + 1;
  return at;
};

/** Scrolls the view so `line` is at its top (the test DOM has no layout, so scrollTop is set by hand). */
function scrollTo(line: number) {
  let top = PAD_PX + line * LINE_PX;
  Object.defineProperty(scroller(), "scrollTop", {
    configurable: true,
    get: () => top,
    set: (v: number) => (top = v),
  });
  fireEvent.scroll(scroller());
}

/** Puts the caret at the end of `line`, as a click there would. */
function caretAtEndOf(line: number) {
  const start = Number(area().style.top.replace("px", ""));
  const first = Math.round((start - PAD_PX) / LINE_PX);
  const rel = lineOffset(area().value, line - first) + `    "k${line - 1}": ${line - 1},`.length;
  area().focus();
  fireEvent.mouseDown(area());
  area().setSelectionRange(rel, rel);
  fireEvent.mouseUp(window);
}

// The test DOM draws nothing, so wrapped lines keep their estimated height: one row each here.
describe.each([false, true])("the JSON editor on a large body, word wrap %s", (wordWrap) => {
  beforeEach(() => {
    useSettingsStore.setState({ settings: { ...DEFAULT_SETTINGS, word_wrap: wordWrap } });
  });

  it("holds only the lines around the view in its text area", () => {
    expect(big.length).toBeGreaterThan(WINDOW_LIMIT);
    render(<Harness start={big} />);
    expect(area().value.length).toBeLessThan(big.length / 20);
    expect(big.startsWith(area().value)).toBe(true);
    expect(area().getAttribute("wrap")).toBe(wordWrap ? "soft" : "off");
    expect(layer().dataset.wrap).toBe(String(wordWrap));
  });

  // key pressed at the end of line 15,000 -> the whole text after it
  const at = (line: number, insert: string) => {
    const cut = lineOffset(big, line) + `    "k${line - 1}": ${line - 1},`.length;
    return big.slice(0, cut) + insert + big.slice(cut);
  };
  it.each([
    ["a letter", "x", at(15_000, "x")],
    ["Enter, indented as the line", "{Enter}", at(15_000, "\n    ")],
    ["a quote, paired", '"', at(15_000, '""')],
  ])("after scrolling far down, %s lands where the caret is", async (_, keys, expected) => {
    render(<Harness start={big} />);
    scrollTo(14_990);
    caretAtEndOf(15_000);
    await userEvent.keyboard(keys);
    expect(latest).toBe(expected);
    // The coloured rows are the text's own lines at their place.
    const top = Number(layer().style.top.replace("px", ""));
    const first = (top - PAD_PX) / LINE_PX;
    const drawn = (layer().textContent ?? "").split("\n");
    expect(first).toBeGreaterThan(14_000);
    expect(first).toBeLessThan(14_990);
    expect(drawn.slice(0, 40)).toEqual(expected.split("\n").slice(first, first + 40));
  });

  it("types where the caret was after scrolling away from it, and shows it again", async () => {
    render(<Harness start={big} />);
    caretAtEndOf(3);
    scrollTo(18_000);
    expect(area().value.includes('"k2": 2,')).toBe(false);
    await userEvent.keyboard("{Tab}");
    expect(latest).toBe(at(3, "    "));
    expect(scroller().scrollTop).toBeLessThan(PAD_PX + 3 * LINE_PX);
  });

  it("selects the whole text with Ctrl+A, and a key typed then replaces all of it", () => {
    render(<Harness start={big} />);
    scrollTo(10_000);
    area().focus();
    fireEvent.keyDown(area(), { key: "a", ctrlKey: true });
    expect(area().value).toBe(big);
    expect([area().selectionStart, area().selectionEnd]).toEqual([0, big.length]);
    fireEvent.keyDown(area(), { key: "[" });
    expect(latest).toBe("[]");
    // Now short, the text is in a plain editor, with the caret between the brackets.
    expect(area().value).toBe("[]");
    expect(area().selectionStart).toBe(1);
    expect(document.activeElement).toBe(area());
  });

  it("goes to the end of the whole text with Ctrl+End", () => {
    render(<Harness start={big} />);
    area().focus();
    fireEvent.keyDown(area(), { key: "End", ctrlKey: true });
    expect(area().value.endsWith('    "z": 0\n}')).toBe(true);
    expect(area().selectionStart).toBe(area().value.length);
    expect(document.activeElement).toBe(area());
  });

  it("loads a text given from outside in place of the one shown", () => {
    const { rerender } = render(<JsonBodyEditor value={big} onChange={() => {}} />);
    const other = big.replace('"k0"', '"first"');
    rerender(<JsonBodyEditor value={other} onChange={() => {}} />);
    expect(area().value.startsWith('{\n    "first": 0,')).toBe(true);
    expect(layer().textContent?.startsWith('{\n    "first": 0,')).toBe(true);
  });
});
