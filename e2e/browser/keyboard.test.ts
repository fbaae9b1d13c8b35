import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { sql } from "../helpers/database.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, waitForFocusIn } from "../helpers/browser.ts";
import { status } from "../helpers/workspace.ts";
import { startTestServer, type TestServer } from "./workspaceServer.ts";

const app = useBrowserApp();
let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(() => server?.stop());

/** The focused element's accessible name as a test can read it: label, else text. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    return (el?.getAttribute("aria-label") ?? el?.textContent ?? "").trim();
  });

/**
 * Presses Tab until the focused element's name is `name`. It keeps going until a deadline rather
 * than for a number of presses: the view that holds `name` may still be loading.
 */
async function tabTo(page: Page, name: string, timeoutMs = 15_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if ((await focused(page)) === name) return;
    await page.keyboard.press("Tab");
  }
  throw new Error(`Tab never reached "${name}" (last: "${await focused(page)}")`);
}

describe("keyboard only", () => {
  test("create a project and a request, choose a method, send and save without the mouse", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1280, height: 800 },
    });
    await page.getByText("Manage your projects").waitFor();

    await tabTo(page, "New project");
    await page.keyboard.press("Enter");
    await waitForFocusIn(page.getByPlaceholder("My Awesome API"));
    await page.keyboard.type("Keys only");
    await page.keyboard.press("Enter");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    await tabTo(page, "Keys only");
    await page.keyboard.press("Enter");
    // The workspace loads on first use; Tab only reaches its buttons once it is drawn.
    await page.getByRole("button", { name: "New Request" }).first().waitFor();
    await tabTo(page, "New Request");
    await page.keyboard.press("Enter");
    await waitForFocusIn(page.getByPlaceholder("e.g. Get User Profile"));
    await page.keyboard.type("Put it");
    await tabTo(page, "POST");
    await page.keyboard.press("Space");
    await tabTo(page, "Create Request");
    await page.keyboard.press("Enter");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    // The method list: open, move with the arrows, choose with Enter.
    await tabTo(page, "Method");
    await page.keyboard.press("ArrowDown");
    await waitForFocusIn(page.getByRole("listbox"));
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await expect.poll(() => page.getByRole("button", { name: "Method" }).textContent()).toBe("PUT");

    // Section tabs with the arrows, then the parameter row's delete button is reachable.
    await tabTo(page, "Request URL");
    await page.keyboard.type(`${server.base}/echo?gone=1&kept=2`);
    await tabTo(page, "Body");
    await page.keyboard.press("ArrowRight");
    expect(await focused(page)).toBe("Query Params");
    await tabTo(page, "Delete parameter");
    await page.keyboard.press("Enter");
    await expect
      .poll(() => page.getByRole("textbox", { name: "Request URL" }).inputValue())
      .toBe(`${server.base}/echo?kept=2`);

    await tabTo(page, "Request URL");
    await page.keyboard.press("Enter");
    await expect.poll(() => status(page).textContent()).toBe("Status: 200 OK");
    expect(JSON.parse(server.served.get("/echo")!)).toMatchObject({
      method: "PUT",
      query: { kept: "2" },
    });

    await page.keyboard.press("Control+s");
    await expect.poll(() => page.getByText("Request saved").count()).toBe(1);
    await screenshot(page, "keyboard-journey");
    const saved = await sql(app.headless, "SELECT method, url FROM requests WHERE name = $1", [
      "Put it",
    ]);
    expect(saved).toEqual([{ method: "PUT", url: `${server.base}/echo` }]);
    await page.close();
  });
});
