// History: two sends recorded (the token masked), filtered, one shown, restored into its
// request as unsaved edits and opened as a new request, all checked in the database file.
import { execFileSync } from "node:child_process";
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { screenshot } from "../helpers/browser.ts";
import { openWithRequest, send, status, urlField } from "../helpers/workspace.ts";
import { useTestServer } from "./workspaceServer.ts";

const app = useBrowserApp();
const server = useTestServer();

const TOKEN = "hist-t0ken-9f2";

function sqlite(query: string): string {
  const file = `${app.headless.home}/config/dev.orvendal.tessarin/tessarin.db`;
  return execFileSync("sqlite3", ["-json", file, query], { encoding: "utf8" }).trim();
}
const rows = (query: string): unknown[] => {
  const text = sqlite(query);
  return text === "" ? [] : (JSON.parse(text) as unknown[]);
};

const items = (page: Page) =>
  page
    .getByRole("list", { name: "History" })
    .getByRole("listitem")
    .evaluateAll((els) => els.map((e) => e.textContent ?? ""));
const editorTab = (page: Page, name: string) =>
  page.getByRole("tablist", { name: "Request" }).getByRole("tab", { name: new RegExp(`^${name}`) });

describe("history", () => {
  test("sends are recorded and can be filtered, shown, restored and opened as a new request", async () => {
    const page = await openWithRequest(app, "History journey", "Users");
    await editorTab(page, "Authorization").click();
    await page.getByRole("combobox", { name: "Auth type" }).selectOption({ label: "Bearer Token" });
    await page.getByLabel("Token", { exact: true }).fill(TOKEN);

    await urlField(page).fill(`${server.base}/users?page=2`);
    await send(page);
    await expect.poll(() => status(page).textContent()).toContain("200");
    await urlField(page).fill(`${server.base}/orders`);
    await send(page);
    await expect
      .poll(() => rows("SELECT url, status FROM history ORDER BY sent_at"))
      .toEqual([
        { url: `${server.base}/users?page=2`, status: 200 },
        { url: `${server.base}/orders`, status: 200 },
      ]);
    // The echo server sent the token back; neither the request nor the response keeps it.
    expect(sqlite("SELECT * FROM history")).not.toContain(TOKEN);
    expect(rows("SELECT DISTINCT request_headers FROM history")).toEqual([
      { request_headers: '[["Authorization","••••••"]]' },
    ]);

    await page.getByRole("tab", { name: "History", exact: true }).click();
    await expect.poll(() => items(page)).toHaveLength(2);
    const [newest, older] = await items(page);
    expect(newest).toMatch(/GET.*200/);
    expect(newest).toContain(`${server.base}/orders`);
    expect(older).toContain(`${server.base}/users?page=2`);

    await page.getByRole("textbox", { name: "Filter history by URL" }).fill("users");
    await expect.poll(() => items(page)).toHaveLength(1);
    await page.getByRole("combobox", { name: "Filter history by status" }).selectOption("4xx");
    await expect.poll(() => items(page)).toHaveLength(0);
    await page.getByRole("combobox", { name: "Filter history by status" }).selectOption("2xx");
    await page.getByRole("list", { name: "History" }).getByRole("listitem").click();
    await expect.poll(() => status(page).textContent()).toContain("200");
    await expect
      .poll(() => page.getByTestId("response-panel").textContent())
      .toMatch(/"path":\s*"\/users"/);
    await screenshot(page, "history-entry");

    // Restore: the request takes the old URL as an unsaved edit; nothing is written.
    await page.getByRole("button", { name: "Restore into request" }).click();
    await expect.poll(() => urlField(page).inputValue()).toBe(`${server.base}/users?page=2`);
    expect(
      await page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty"),
    ).toBe("true");
    expect(rows("SELECT url FROM requests WHERE name = 'Users'")).toEqual([{ url: "" }]);

    // Open as new request: a saved request of its own.
    await page.getByRole("tab", { name: "History", exact: true }).click();
    await page
      .getByRole("list", { name: "History" })
      .getByRole("listitem")
      .filter({ hasText: "/users" })
      .click();
    await page.getByRole("button", { name: "Open as new request" }).click();
    await page.getByRole("treeitem", { name: "GET /users" }).waitFor();
    await expect
      .poll(() => rows("SELECT method, url FROM requests WHERE name = 'GET /users'"))
      .toEqual([{ method: "GET", url: `${server.base}/users` }]);
    await expect
      .poll(() =>
        rows(
          "SELECT p.key, p.value FROM request_params p JOIN requests r ON r.id = p.request_id WHERE r.name = 'GET /users'",
        ),
      )
      .toEqual([{ key: "page", value: "2" }]);
  });
});
