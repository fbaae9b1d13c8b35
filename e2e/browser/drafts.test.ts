import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp } from "../helpers/browser.ts";
import { sql as sqlOf } from "../helpers/database.ts";
import { createProject, createRequest, urlField } from "../helpers/workspace.ts";

const app = useBrowserApp();

const sql = (query: string) => sqlOf(app.headless, query);
const dirty = (page: Page) =>
  page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty");
const tabs = (page: Page) =>
  page
    .getByRole("tablist")
    .first()
    .getByRole("tab")
    .evaluateAll((els) => els.map((e) => e.textContent?.trim()));

async function newRequest(page: Page, name: string): Promise<void> {
  await createRequest(page, name, "GET");
  await page.locator(`[role=treeitem][aria-label="${name}"][aria-selected=true]`).waitFor();
}

async function closeProjectTab(page: Page, name: string): Promise<void> {
  await page.getByRole("button", { name: `Close ${name}`, exact: true }).click();
}

describe("nothing typed is lost", () => {
  test("tabs, the selected request and unsaved edits come back after a reload; closing asks Save, Discard or Cancel", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    for (const name of ["Drafts A", "Drafts B"]) {
      await createProject(page, name);
      await newRequest(page, `${name} request`);
    }
    await page.getByRole("tab", { name: "Drafts A" }).click();
    await newRequest(page, "Second");
    await urlField(page).fill("http://127.0.0.1:9/typed");
    // Kept as the user types, after a short pause.
    await expect
      .poll(() => sql("SELECT json_extract(data, '$.url') AS url FROM request_drafts"))
      .toEqual([{ url: "http://127.0.0.1:9/typed" }]);

    await page.reload();
    const restart = { timeout: 15_000 };
    await expect.poll(() => tabs(page), restart).toEqual(["Home", "Drafts A", "Drafts B"]);
    await expect.poll(() => urlField(page).inputValue(), restart).toBe("http://127.0.0.1:9/typed");
    expect(await dirty(page)).toBe("true");
    expect(await page.getByRole("treeitem", { name: "Second" }).getAttribute("aria-selected")).toBe(
      "true",
    );

    // Cancel keeps the tab; Discard closes it and drops the edit.
    await closeProjectTab(page, "Drafts A");
    const question = page.getByRole("dialog");
    expect(await question.textContent()).toContain('1 request in "Drafts A" has unsaved changes.');
    await question.getByRole("button", { name: "Cancel" }).click();
    expect(await tabs(page)).toEqual(["Home", "Drafts A", "Drafts B"]);
    await closeProjectTab(page, "Drafts A");
    await page.getByRole("dialog").getByRole("button", { name: "Discard" }).click();
    await expect.poll(() => tabs(page)).toEqual(["Home", "Drafts B"]);
    await expect.poll(() => sql("SELECT count(*) AS n FROM request_drafts")).toEqual([{ n: 0 }]);
    await page.getByRole("tab", { name: "Home" }).click();
    await page.getByRole("button", { name: "Drafts A", exact: true }).click();
    await page.getByRole("treeitem", { name: "Second" }).click();
    // Typed only once its editor is the one shown, or the text goes to the request before it.
    await page.locator('[role=treeitem][aria-label="Second"][aria-selected=true]').waitFor();
    await expect.poll(() => urlField(page).inputValue()).toBe("");

    // Save writes the request, drops the draft and closes the tab.
    await urlField(page).fill("http://127.0.0.1:9/saved");
    await closeProjectTab(page, "Drafts A");
    await page.getByRole("dialog").getByRole("button", { name: "Save" }).click();
    await expect.poll(() => tabs(page)).toEqual(["Home", "Drafts B"]);
    await expect
      .poll(() => sql("SELECT url FROM requests WHERE name = 'Second'"))
      .toEqual([{ url: "http://127.0.0.1:9/saved" }]);
    await expect.poll(() => sql("SELECT count(*) AS n FROM request_drafts")).toEqual([{ n: 0 }]);

    // A tab without edits closes without a question.
    await page.getByRole("tab", { name: "Drafts B" }).click();
    await closeProjectTab(page, "Drafts B");
    expect(await page.getByRole("dialog").count()).toBe(0);
    await expect.poll(() => tabs(page)).toEqual(["Home"]);
  });
});
