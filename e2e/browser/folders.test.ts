import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";

import { sql as select } from "../helpers/database.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, showHome } from "../helpers/browser.ts";

const app = useBrowserApp();

// The database opens (and migrates) on its first load; loading again is harmless.
async function load(): Promise<void> {
  const reply = await app.headless.call("plugin:sql|load", { db: "sqlite:tessarin.db" });
  if (!reply.ok) throw new Error(String(reply.error));
}

const sql = (query: string, values: unknown[] = []) => select(app.headless, query, values);

async function execute(query: string, values: unknown[] = []): Promise<void> {
  await load();
  await select(app.headless, query, values, "execute");
}

const item = (page: Page, name: string) =>
  page.getByRole("tree").getByRole("treeitem", { name, exact: true });

async function menu(page: Page, name: string, action: string): Promise<void> {
  await page.getByRole("button", { name: `More actions for ${name}`, exact: true }).click();
  await page.getByRole("menuitem", { name: action, exact: true }).click();
}

async function nameDialog(page: Page, label: string, value: string, submit: string) {
  const field = page.getByRole("dialog").getByRole("textbox", { name: label });
  await field.fill(value);
  await page.getByRole("dialog").getByRole("button", { name: submit }).click();
  await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
}

async function createRequest(page: Page, name: string): Promise<void> {
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill(name);
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
}

async function openProject(page: Page, name: string): Promise<void> {
  await showHome(page);
  await page.getByRole("button", { name, exact: true }).click();
  await page.getByRole("button", { name: "New Request" }).waitFor();
}

const dragOnto = (from: Locator, to: Locator) => from.dragTo(to);

const folderId = async (name: string) =>
  (await sql("SELECT id FROM collections WHERE name = $1", [name]))[0]?.id;
const requestFolder = async (name: string) =>
  (await sql("SELECT collection_id AS c FROM requests WHERE name = $1", [name]))[0]?.c;

describe("folders and request management", () => {
  test("folders nest, move by drag and drop, refuse a cycle, remember being open and delete as the schema says", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("Folders");
    await page.getByRole("button", { name: "Create Project" }).click();
    await openProject(page, "Folders");
    await createRequest(page, "One");
    await createRequest(page, "Two");

    await page.getByRole("button", { name: "New Folder" }).click();
    await nameDialog(page, "Folder name", "Outer", "Create Folder");
    await menu(page, "Outer", "New Folder");
    await nameDialog(page, "Folder name", "Inner", "Create Folder");
    // The parent opened to show its new child; folders come before requests at each level.
    const names = () =>
      page.getByRole("treeitem").evaluateAll((els) => els.map((e) => e.getAttribute("aria-label")));
    await expect.poll(names).toEqual(["Outer", "Inner", "Two", "One"]);
    expect(await item(page, "Outer").getAttribute("aria-expanded")).toBe("true");
    const outer = await folderId("Outer");
    const inner = await folderId("Inner");
    expect(await sql("SELECT parent_id FROM collections WHERE id = $1", [inner])).toEqual([
      { parent_id: outer },
    ]);

    await dragOnto(item(page, "One"), item(page, "Inner"));
    await expect.poll(() => requestFolder("One")).toBe(inner);
    // The folder that received it opened to show it.
    await expect.poll(names).toEqual(["Outer", "Inner", "One", "Two"]);

    // A folder dropped onto its own child is refused: nothing moves.
    await dragOnto(item(page, "Outer"), item(page, "Inner"));
    expect(await sql("SELECT name, parent_id FROM collections ORDER BY name")).toEqual([
      { name: "Inner", parent_id: outer },
      { name: "Outer", parent_id: null },
    ]);

    // The filter lists matches with the path of their folder.
    await page.getByPlaceholder("Filter...").fill("one");
    await expect.poll(names).toEqual(["One"]);
    expect(await page.getByTestId("folder-path").textContent()).toBe("Outer / Inner");
    await page.getByPlaceholder("Filter...").fill("");

    // Open folders are remembered across a reload.
    await page.reload();
    await openProject(page, "Folders");
    await expect.poll(names).toEqual(["Outer", "Inner", "One", "Two"]);
    await screenshot(page, "sidebar-folders");

    await menu(page, "Outer", "Delete");
    const dialog = page.getByRole("dialog");
    expect(await dialog.textContent()).toContain(
      "1 sub-folder will be deleted with it, and 1 request will move to the project's root.",
    );
    await dialog.getByRole("button", { name: "Delete Folder" }).click();
    await expect.poll(() => sql("SELECT count(*) AS n FROM collections")).toEqual([{ n: 0 }]);
    expect(await requestFolder("One")).toBeNull();
    // Since the reload, requests come in storage order.
    await expect.poll(names).toEqual(["One", "Two"]);
  });

  test("rename, duplicate with everything, move to and delete a request, by menu and by key", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    await openProject(page, "Folders");
    await item(page, "Two").click();
    await page.getByRole("textbox", { name: "Request URL" }).fill("http://127.0.0.1:9/x?a=1&b=2");
    await page.keyboard.press("Control+s");
    // The save writes the params first and its headers after: a row added before it ends is replaced.
    await expect
      .poll(() => page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty"))
      .toBe("false");
    await expect.poll(() => sql("SELECT count(*) AS n FROM request_params")).toEqual([{ n: 2 }]);
    await execute(
      "INSERT INTO request_headers (id, request_id, key, value) SELECT 'h1', id, 'X-Test', 'yes' FROM requests WHERE name = 'Two'",
    );

    // Ctrl+D on the focused item duplicates it with every row.
    await item(page, "Two").focus();
    await page.keyboard.press("Control+d");
    await item(page, "Two (copy)").waitFor();
    const copied = await sql(
      `SELECT r.url, (SELECT group_concat(key || '=' || value) FROM request_params WHERE request_id = r.id) AS params,
              (SELECT group_concat(key) FROM request_headers WHERE request_id = r.id) AS headers,
              (SELECT count(*) FROM request_body WHERE request_id = r.id) AS bodies
       FROM requests r WHERE r.name = 'Two (copy)'`,
    );
    expect(copied).toEqual([
      { url: "http://127.0.0.1:9/x", params: "a=1,b=2", headers: "X-Test", bodies: 1 },
    ]);
    expect(await sql("SELECT count(DISTINCT id) AS n FROM request_params")).toEqual([{ n: 4 }]);

    // F2 renames the focused item.
    await item(page, "Two (copy)").focus();
    await page.keyboard.press("F2");
    await nameDialog(page, "Request name", "Copy renamed", "Rename");
    await expect
      .poll(() => sql("SELECT count(*) AS n FROM requests WHERE name = 'Copy renamed'"))
      .toEqual([{ n: 1 }]);

    // Move to… a folder picked by its path.
    await page.getByRole("button", { name: "New Folder" }).click();
    await nameDialog(page, "Folder name", "Target", "Create Folder");
    await menu(page, "Copy renamed", "Move to…");
    await page
      .getByRole("combobox", { name: "Destination folder" })
      .selectOption({ label: "Target" });
    await page.getByRole("dialog").getByRole("button", { name: "Move" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await expect.poll(() => requestFolder("Copy renamed")).toBe(await folderId("Target"));

    // Delete asks first; Cancel keeps the request, confirming removes it with its rows.
    await item(page, "One").focus();
    await page.keyboard.press("Delete");
    await page.getByRole("dialog").getByRole("button", { name: "Cancel" }).click();
    expect(await sql("SELECT count(*) AS n FROM requests WHERE name = 'One'")).toEqual([{ n: 1 }]);
    await menu(page, "Two", "Delete");
    await page.getByRole("dialog").getByRole("button", { name: "Delete Request" }).click();
    await expect
      .poll(() => sql("SELECT count(*) AS n FROM requests WHERE name = 'Two'"))
      .toEqual([{ n: 0 }]);
    expect(await sql("SELECT count(*) AS n FROM request_params")).toEqual([{ n: 2 }]);
  });

  test("10,000 requests in 500 folders draw only the rows in view", async () => {
    await execute("INSERT INTO projects (uid, name) VALUES ('big', 'Big')");
    await execute(
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499)
       INSERT INTO collections (id, project_id, parent_id, name) SELECT 'f' || i, 'big', NULL, printf('Folder %03d', i) FROM n`,
    );
    await execute(
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
       INSERT INTO requests (id, collection_id, project_id, name, method, url)
       SELECT 'r' || i, 'f' || (i % 500), 'big', 'Request ' || i, 'GET', 'http://127.0.0.1/' || i FROM n`,
    );
    await execute(
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499)
       INSERT INTO project_state (project_id, open_folders) SELECT 'big', json_group_array('f' || i) FROM n`,
    );
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    await openProject(page, "Big");
    await item(page, "Request 0").waitFor();
    const drawn = () => page.getByRole("treeitem").count();
    expect(await drawn()).toBeLessThan(100);
    await page.getByRole("tree").evaluate((tree) => {
      const scroller = tree.parentElement as HTMLElement;
      scroller.scrollTop = scroller.scrollHeight;
    });
    await item(page, "Request 9999").waitFor();
    expect(await drawn()).toBeLessThan(100);
  });
});
