import { afterEach, describe, expect, it, vi } from "vitest";
import { act, render } from "@testing-library/react";
import { ResponseWarmup } from "./ResponseWarmup";

describe("ResponseWarmup", () => {
  afterEach(() => vi.useRealTimers());

  it("lays out every kind of tree row once and leaves none behind in the same task", async () => {
    vi.useFakeTimers();
    const { container } = render(<ResponseWarmup />);
    const added: string[] = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node instanceof HTMLElement) {
            added.push(...[...node.querySelectorAll("[data-row]")].map((r) => r.textContent));
          }
        }
      }
    });
    observer.observe(container, { childList: true, subtree: true });
    expect(container.innerHTML).toBe("");
    act(() => vi.advanceTimersByTime(1_000));
    // The timer's task both drew the rows and took them away again.
    expect(container.querySelector("[data-row]")).toBeNull();
    await Promise.resolve();
    observer.disconnect();
    expect(added).toEqual(
      expect.arrayContaining(['"a": [', "1,", "-1.5,", '"b",', "true,", "false,", "null,", "{},"]),
    );
    expect(added.some((row) => /"d": \[.*1/.test(row ?? ""))).toBe(true);
  });
});
