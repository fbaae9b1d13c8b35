import { useState } from "react";
import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { flushAsync } from "../../../tests/helpers/fakeBridge";
import { JsonBodyEditor } from "./JsonBodyEditor";
import { EDITABLE_LIMIT, WINDOW_LIMIT } from "./JsonCodeEditor";
import { DEFAULT_SETTINGS, useSettingsStore } from "../../../stores/SettingsStore";

function Harness({ start }: { start: string }) {
  const [text, setText] = useState(start);
  return <JsonBodyEditor value={text} onChange={setText} />;
}

const area = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "JSON body" });
const frame = () => area().parentElement!;

describe("JsonBodyEditor", () => {
  it("pairs a brace, then opens an indented line on Enter with the caret at its end", async () => {
    render(<Harness start="" />);
    fireEvent.keyDown(area(), { key: "{" });
    await act(flushAsync);
    expect(area().value).toBe("{}");
    expect(area().selectionStart).toBe(1);
    fireEvent.keyDown(area(), { key: "Enter" });
    await act(flushAsync);
    expect(area().value).toBe("{\n    \n}");
    expect([area().selectionStart, area().selectionEnd]).toEqual([6, 6]);
    fireEvent.keyDown(area(), { key: "Tab", shiftKey: true });
    await act(flushAsync);
    expect(area().value).toBe("{\n        \n}");
  });

  // typed keys (user-event escapes "[" and "{" by doubling) -> text
  it.each([
    ['"abc"', '"abc"'],
    ['[["x"]', '["x"]'],
    ['{{"k": [[1, "v"]}', '{"k": [1, "v"]}'],
  ])("typing %s by hand gives exactly that text", async (keys, text) => {
    render(<Harness start="" />);
    await userEvent.type(area(), keys);
    expect(area().value).toBe(text);
    expect(frame()).toHaveAttribute("data-valid", "true");
  });

  it("opens with a grey border even for invalid text, then follows each edit", () => {
    render(<Harness start="{oops" />);
    expect(frame()).toHaveAttribute("data-valid", "true");
    fireEvent.change(area(), { target: { value: "" } });
    expect(frame()).toHaveAttribute("data-valid", "false");
    expect(frame().className).toContain("border-red-500");
    fireEvent.change(area(), { target: { value: "42" } });
    expect(frame()).toHaveAttribute("data-valid", "true");
  });

  it("colours the text under the text area without turning it into markup", () => {
    const { container } = render(<Harness start={'{"k": "<img src=x onerror=alert(1)>"}'} />);
    const layer = container.querySelector("pre")!;
    expect(layer.querySelector("img")).toBeNull();
    expect(layer.textContent).toBe('{"k": "<img src=x onerror=alert(1)>"}\n');
    expect(layer.querySelectorAll("span")).toHaveLength(2);
  });

  const lines = "[\n" + "1,\n".repeat(300) + "1]";
  const long = `["${"x".repeat(WINDOW_LIMIT)}"]`;
  // Word wrap setting, body -> whether the text area and its colour layer wrap
  it.each([
    ["on", "300 lines", true, true, lines],
    ["off", "300 lines", false, false, lines],
    ["on", "one line past the window line", true, true, long],
    ["off", "one line past the window line", false, false, long],
  ])("word wrap %s, a body of %s: wraps = %s", (_, __, wraps, wordWrap, text) => {
    useSettingsStore.setState({ settings: { ...DEFAULT_SETTINGS, word_wrap: wordWrap } });
    const { container } = render(<Harness start={text} />);
    const layer = container.querySelector("pre")!;
    expect(area().getAttribute("wrap")).toBe(wraps ? "soft" : "off");
    expect(layer.dataset.wrap).toBe(String(wraps));
    for (const el of [area(), layer]) {
      expect(el.className.includes("whitespace-pre-wrap")).toBe(wraps);
    }
    // Wrapped lines have no fixed height: the layer then holds a row for each line the text
    // area holds, here all of them.
    const drawn = (layer.textContent ?? "").split("\n").length;
    if (wraps) expect(drawn).toBe(text.split("\n").length + 1);
    else if (text.includes("\n")) expect(drawn).toBeLessThan(text.split("\n").length);
  });

  const past = "[\n" + "1,\n".repeat(WINDOW_LIMIT / 3 + 1) + "1]";
  // Word wrap setting -> whether a body past the window line is edited through a window
  it.each([
    [false, true],
    [true, true],
  ])("word wrap %s, a body past the window line: windowed = %s", (wordWrap, windowed) => {
    useSettingsStore.setState({ settings: { ...DEFAULT_SETTINGS, word_wrap: wordWrap } });
    const { container } = render(<Harness start={past} />);
    expect(container.querySelector('[data-testid="json-body-scroll"]') !== null).toBe(windowed);
    expect(area().value.length < past.length).toBe(windowed);
  });

  it("keeps the colour layer scrolled with the text area", () => {
    const { container } = render(<Harness start={"[\n" + "1,\n".repeat(500) + "1]"} />);
    const layer = container.querySelector("pre")!;
    area().scrollTop = 120;
    area().scrollLeft = 30;
    fireEvent.scroll(area());
    expect([layer.scrollTop, layer.scrollLeft]).toEqual([120, 30]);
  });

  it("shows a pasted body too long for a text area read-only and whole, and lets a paste replace it", () => {
    const seen: string[] = [];
    function Recording() {
      const [text, setText] = useState("ab");
      return (
        <JsonBodyEditor
          value={text}
          onChange={(t) => {
            seen.push(t);
            setText(t);
          }}
        />
      );
    }
    render(<Recording />);
    area().setSelectionRange(1, 1);
    const big = "[" + "1,".repeat(EDITABLE_LIMIT) + "1]";
    fireEvent.paste(area(), { clipboardData: { getData: () => big } });
    expect(seen).toEqual(["a" + big + "b"]);
    const large = screen.getByRole("textbox", { name: "JSON body" });
    expect(large).toHaveAttribute("aria-readonly", "true");
    expect(screen.getByText(/Large body \(\d+\.\d MB\), shown read-only/)).toBeInTheDocument();

    fireEvent.paste(large, { clipboardData: { getData: () => big } });
    expect(seen.at(-1)).toBe(big);
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(seen.at(-1)).toBe("");
    expect(area().value).toBe("");
  });

  it("treats 10,000 levels of nesting as valid JSON", () => {
    render(<Harness start="" />);
    fireEvent.change(area(), { target: { value: "[".repeat(10_000) + "]".repeat(10_000) } });
    expect(frame()).toHaveAttribute("data-valid", "true");
  });
});
