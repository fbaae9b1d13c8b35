import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { HttpResponse } from "../../../types/request";
import { toast } from "../../Toasts";
import { COPIED_MS, ResponseToolbar } from "./ResponseToolbar";

const response = (body: string): HttpResponse => ({
  status: 201,
  status_text: "Created",
  headers: {},
  body,
  time_ms: 3,
});
let written: string[];
let writeText: (text: string) => Promise<void>;

beforeEach(() => {
  written = [];
  writeText = async (text) => {
    written.push(text);
  };
  // jsdom has no clipboard; this one records what the page writes.
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: (text: string) => writeText(text) },
  });
});
afterEach(() => {
  vi.useRealTimers();
});

const copyButton = () => screen.getByRole("button", { name: "Copy Response" });

describe("ResponseToolbar", () => {
  it("shows nothing but the title before a response", () => {
    render(<ResponseToolbar />);
    expect(screen.getByText("Response")).toBeInTheDocument();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("copies a JSON body indented by two spaces, with a check mark for 2000 ms", async () => {
    vi.useFakeTimers();
    const success = vi.spyOn(toast, "success").mockImplementation(() => {});
    render(<ResponseToolbar response={response('{"a":[1,{"b":null}]}')} />);
    await act(async () => {
      fireEvent.click(copyButton());
    });
    expect(written).toEqual(['{\n  "a": [\n    1,\n    {\n      "b": null\n    }\n  ]\n}']);
    expect(success).toHaveBeenCalledWith("Response copied to clipboard");
    expect(copyButton()).toHaveAttribute("data-copied", "true");
    act(() => vi.advanceTimersByTime(COPIED_MS - 1));
    expect(copyButton()).toHaveAttribute("data-copied", "true");
    act(() => vi.advanceTimersByTime(1));
    expect(copyButton()).toHaveAttribute("data-copied", "false");
  });

  it("copies other bodies unchanged, does nothing for an empty body, and stays quiet when the write fails", async () => {
    const success = vi.spyOn(toast, "success").mockImplementation(() => {});
    const { unmount } = render(<ResponseToolbar response={response("plain <b>text</b>")} />);
    await act(async () => fireEvent.click(copyButton()));
    expect(written).toEqual(["plain <b>text</b>"]);
    unmount();

    const empty = render(<ResponseToolbar response={response("")} />);
    await act(async () => fireEvent.click(copyButton()));
    expect(written).toHaveLength(1);
    empty.unmount();

    writeText = () => Promise.reject(new Error("denied"));
    render(<ResponseToolbar response={response("x")} />);
    await act(async () => fireEvent.click(copyButton()));
    expect(copyButton()).toHaveAttribute("data-copied", "false");
    expect(success).toHaveBeenCalledTimes(1);
  });
});
