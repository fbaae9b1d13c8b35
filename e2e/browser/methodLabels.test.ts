import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, waitForFocusIn } from "../helpers/browser.ts";
import { createProject, createRequest } from "../helpers/workspace.ts";

const app = useBrowserApp();
const METHODS = ["GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS"];

/**
 * WCAG contrast of each element's text against the background it is drawn on (the first
 * opaque background up its ancestors), with colours resolved by the browser itself.
 */
function contrasts(labels: Locator): Promise<Array<{ text: string; ratio: number }>> {
  return labels.evaluateAll((els) => {
    const ctx = document.createElement("canvas").getContext("2d", { willReadFrequently: true })!;
    const rgba = (css: string) => {
      ctx.clearRect(0, 0, 1, 1);
      ctx.fillStyle = css;
      ctx.fillRect(0, 0, 1, 1);
      return [...ctx.getImageData(0, 0, 1, 1).data];
    };
    const luminance = ([r, g, b]: number[]) => {
      const f = (v: number) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const background = (el: Element): number[] => {
      for (let at: Element | null = el; at; at = at.parentElement) {
        const c = rgba(getComputedStyle(at).backgroundColor);
        if (c[3] === 255) return c;
      }
      return [255, 255, 255, 255];
    };
    return els.map((el) => {
      const [a, b] = [luminance(rgba(getComputedStyle(el).color)), luminance(background(el))];
      return {
        text: el.textContent ?? "",
        ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05),
      };
    });
  });
}

async function setTheme(page: Page, scheme: "light" | "dark"): Promise<void> {
  await page.emulateMedia({ colorScheme: scheme });
  await expect
    .poll(() => page.evaluate(() => document.documentElement.className))
    .toContain(scheme);
}

describe("method labels", () => {
  test("fit their column, name the method in full and meet WCAG AA contrast in both themes", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1280, height: 800 },
    });
    await createProject(page, "Methods");
    for (const method of METHODS) await createRequest(page, `Request ${method}`, method);

    const labels = page.getByTestId("method-label");
    await expect.poll(() => labels.count()).toBe(METHODS.length);
    // Each label stays inside its column and left of the name.
    const boxes = await labels.evaluateAll((els) =>
      els.map((el) => ({
        overflows: el.scrollWidth > el.clientWidth,
        right: el.getBoundingClientRect().right,
        nameLeft: (el.nextElementSibling as HTMLElement).getBoundingClientRect().left,
      })),
    );
    for (const box of boxes) {
      expect(box.overflows).toBe(false);
      expect(box.right).toBeLessThanOrEqual(box.nameLeft);
    }
    // What is drawn: the short label where there is one, hidden from assistive technology.
    const visible = await labels.evaluateAll((els) =>
      els.map((el) => (el.querySelector("[aria-hidden=true]") ?? el).textContent),
    );
    expect(visible.sort()).toEqual(["DEL", "GET", "HEAD", "OPT", "PATCH", "POST", "PUT"]);
    // Assistive technology gets the whole method as the row's description.
    for (const method of METHODS) {
      const row = page.getByRole("treeitem", { name: `Request ${method}`, exact: true });
      const described = await row.getAttribute("aria-describedby");
      expect(await page.locator(`[id="${described}"]`).textContent()).toBe(method);
    }

    for (const scheme of ["light", "dark"] as const) {
      await setTheme(page, scheme);
      for (const { text, ratio } of await contrasts(labels)) {
        expect({ text, ok: ratio >= 4.5 }).toEqual({ text, ok: true });
      }
      // The same colours in the method list of the URL bar, on its own background.
      await page.getByRole("button", { name: "Method", exact: true }).click();
      // The list is read once drawn, and Escape reaches it once it holds the focus.
      await waitForFocusIn(page.getByRole("listbox"));
      for (const { text, ratio } of await contrasts(page.getByRole("option"))) {
        expect({ text, ok: ratio >= 4.5 }).toEqual({ text, ok: true });
      }
      for (const { text, ratio } of await contrasts(
        page.getByRole("button", { name: "Method", exact: true }),
      )) {
        expect({ text, ok: ratio >= 4.5 }).toEqual({ text, ok: true });
      }
      await screenshot(page, `method-labels-${scheme}`);
      await page.keyboard.press("Escape");
      await page.getByRole("listbox").waitFor({ state: "detached" });
    }
    await page.close();
  });
});
