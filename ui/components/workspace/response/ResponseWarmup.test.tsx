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
    // Each step is a task of its own; each task both draws its sample and takes it away again.
    for (let step = 0; step < 3; step++) {
      act(() => vi.advanceTimersByTime(300));
      expect(container.innerHTML).toBe("");
    }
    await Promise.resolve();
    observer.disconnect();
    expect(added).toEqual(
      expect.arrayContaining(['"a": [', "1,", "-1.5,", '"b",', "true,", "false,", "null,", "{},"]),
    );
    expect(added.some((row) => /"d": \[.*1/.test(row ?? ""))).toBe(true);
  });
});
