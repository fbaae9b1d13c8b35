import { describe, expect, it } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { jsonPalette } from "../jsonPalette";
import { ResponseBodyView } from "./ResponseBodyView";

function lines(container: HTMLElement): string[] {
  return Array.from(container.querySelectorAll("[data-row]")).map((row) => row.textContent ?? "");
}

describe("ResponseBodyView", { timeout: 30_000 }, () => {
  it.each<[string, string, string, string]>([
    ["an empty object", "{}", "{}", jsonPalette.punctuation],
    ["an empty array", "[]", "[]", jsonPalette.punctuation],
    ["null", "null", "null", jsonPalette.null],
    ["a number, as written", "1.50", "1.50", jsonPalette.number],
    ["true", "true", "true", jsonPalette.boolean],
    ["a text", '"a\\u00e9"', '"aé"', jsonPalette.string],
  ])("shows %s as one coloured line", (_name, body, text, colour) => {
    const { container } = render(<ResponseBodyView data={body} />);
    expect(lines(container)).toEqual([text]);
    const value = Array.from(container.querySelectorAll("[data-row] span")).find(
      (s) => s.textContent === text,
    );
    expect(value?.className).toBe(colour);
  });

  it("draws a nested body fully expanded with names, commas and closing lines", () => {
    const { container } = render(<ResponseBodyView data='{"a":[1,"x"],"b":{"c":null},"d":{}}' />);
    expect(lines(container)).toEqual([
      "{",
      '"a": [',
      "1,",
      '"x"',
      "],",
      '"b": {',
      '"c": null',
      "},",
      '"d": {}',
      "}",
    ]);
  });

  it("collapses a node to its summary and expands it again", () => {
    const { container } = render(<ResponseBodyView data='{"list":[1,2,3],"obj":{"k":1},"z":0}' />);
    const toggles = screen.getAllByRole("button", { name: "Collapse" });
    fireEvent.click(toggles[1]); // "list"
    expect(lines(container)).toEqual([
      "{",
      '"list": [Array(3)],',
      '"obj": {',
      '"k": 1',
      "},",
      '"z": 0',
      "}",
    ]);
    fireEvent.click(screen.getAllByRole("button", { name: "Collapse" })[1]); // "obj"
    expect(lines(container)).toEqual([
      "{",
      '"list": [Array(3)],',
      '"obj": {{...}},',
      '"z": 0',
      "}",
    ]);
    fireEvent.click(screen.getAllByRole("button", { name: "Expand" })[0]);
    expect(lines(container)).toEqual([
      "{",
      '"list": [',
      "1,",
      "2,",
      "3",
      "],",
      '"obj": {{...}},',
      '"z": 0',
      "}",
    ]);
  });

  it("shows markup and other non-JSON bodies as text, never as elements", () => {
    const body = "<html><body><script>window.ran = true</script><b>bold</b></body></html>";
    const { container } = render(<ResponseBodyView data={body} />);
    const text = screen.getByTestId("text-body");
    expect(text.textContent).toBe(body);
    expect(container.querySelector("script, b")).toBeNull();
    expect((window as unknown as { ran?: boolean }).ran).toBeUndefined();
  });

  it("shows an empty body as an empty text view", () => {
    render(<ResponseBodyView data="" />);
    expect(screen.getByTestId("text-body").textContent).toBe("");
  });

  it("draws only a window of a large tree and of a large text", () => {
    const big = JSON.stringify(Array.from({ length: 50_000 }, (_, i) => ({ i })));
    const { container, unmount } = render(<ResponseBodyView data={big} />);
    const drawn = container.querySelectorAll("[data-row]").length;
    expect(drawn).toBeGreaterThan(10);
    expect(drawn).toBeLessThan(200);
    unmount();

    const text = "line\n".repeat(100_000);
    render(<ResponseBodyView data={text} />);
    const view = screen.getByTestId("text-body");
    expect(within(view).getAllByText("line").length).toBeLessThan(200);
  });

  it("shows a body nested 10,000 levels deep", () => {
    const deep = "[".repeat(10_000) + "]".repeat(10_000);
    const { container } = render(<ResponseBodyView data={deep} />);
    expect(lines(container)[0]).toBe("[");
  });
});
