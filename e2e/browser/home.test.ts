import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { sql } from "../helpers/database.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot } from "../helpers/browser.ts";
import { startHeadless } from "../helpers/headless.ts";

const app = useBrowserApp();

async function projectRows(): Promise<
  Array<{ name: string; description: string; iconColor: string }>
> {
  const rows = await sql(
    app.headless,
    "SELECT name, description, iconColor FROM projects ORDER BY name",
  );
  return rows as Array<{ name: string; description: string; iconColor: string }>;
}

const cards = (page: Page) => page.getByTestId("project-card");
const panel = (page: Page) => page.getByTestId("project-panel");

async function createProject(page: Page, name: string, description: string) {
  await page.getByText("New project", { exact: true }).click();
  const dialog = page.getByRole("dialog");
  await dialog.getByPlaceholder("My Awesome API").fill(name);
  await dialog.getByPlaceholder("What is this project about?").fill(description);
  await dialog.getByRole("button", { name: "Create Project" }).click();
  await expect.poll(() => dialog.count()).toBe(0);
}

describe("home screen", () => {
  let page: Page;

  test("a fresh data folder shows only the New project card, after the splash closed", async () => {
    page = await openApp(app.browser, app.headless);
    await expect
      .poll(() => app.headless.windows())
      .toEqual({ main: { visible: true, focused: true }, splashscreen: null });
    await page.getByText("Manage your projects").waitFor();
    expect(await page.getByText("New project", { exact: true }).isVisible()).toBe(true);
    expect(await cards(page).count()).toBe(0);
    expect(await page.getByText("Tessarin Beta v0.1.5 | 2026").isVisible()).toBe(true);
    expect(await page.evaluate(() => document.documentElement.className)).toBe("light");
  });

  test("two projects are created, stored and shown newest first", async () => {
    await createProject(page, "Payments API", "Charges & refunds");
    await createProject(page, "<b>Weather</b> 🌦 service", "");
    await expect.poll(() => cards(page).count()).toBe(2);
    expect(await cards(page).first().getAttribute("aria-label")).toBe("<b>Weather</b> 🌦 service");
    expect(await page.locator("b", { hasText: "Weather" }).count()).toBe(0);

    const rows = await projectRows();
    expect(rows.map((r) => [r.name, r.description])).toEqual([
      ["<b>Weather</b> 🌦 service", ""],
      ["Payments API", "Charges & refunds"],
    ]);
    for (const row of rows) expect(row.iconColor).toMatch(/^#[0-9a-f]{6}$/);
    await screenshot(page, "home-light");
  });

  test("search filters by name, colours the border and clears with the cross", async () => {
    const search = page.getByPlaceholder("Search project");
    await search.fill("PAY");
    await expect.poll(() => cards(page).count()).toBe(1);
    expect(await panel(page).getAttribute("data-search")).toBe("found");
    expect(await panel(page).evaluate((el) => getComputedStyle(el).borderTopColor)).not.toBe(
      "rgba(0, 0, 0, 0)",
    );
    await search.fill("refunds");
    await expect.poll(() => cards(page).count()).toBe(0);
    expect(await panel(page).getAttribute("data-search")).toBe("none");
    await search.fill("(.*[");
    await expect.poll(() => cards(page).count()).toBe(0);
    expect(await page.getByText("New project", { exact: true }).isVisible()).toBe(true);
    await page.getByRole("button", { name: "Clear search" }).click();
    await expect.poll(() => cards(page).count()).toBe(2);
    expect(await search.inputValue()).toBe("");
    expect(await panel(page).getAttribute("data-search")).toBe("idle");
  });

  test("a project tab opens from its card and home keeps its search text", async () => {
    const search = page.getByPlaceholder("Search project");
    await search.fill("pay");
    await cards(page).first().click();
    const tab = page.getByRole("tab", { name: /Payments API/ });
    await tab.waitFor();
    expect(await tab.getAttribute("aria-selected")).toBe("true");
    expect(await page.getByText("Manage your projects").isVisible()).toBe(false);
    expect(await page.getByText("Still in development").isVisible()).toBe(false);

    await page.getByRole("tab", { name: /Home/ }).click();
    expect(await search.inputValue()).toBe("pay");
    expect(await page.getByText("Still in development").isVisible()).toBe(true);
    await page.getByRole("button", { name: "Clear search" }).click();
  });

  test("a project is deleted through its card menu and dialog, and its tab closes", async () => {
    const card = page.getByRole("button", { name: "Payments API" });
    await card.getByRole("button", { name: "Project menu" }).click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    const dialog = page.getByRole("dialog");
    expect(await dialog.textContent()).toContain(
      'Are you sure you want to delete all the APIs in the project "Payments API"?',
    );
    await dialog.getByRole("button", { name: "Delete Project" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => cards(page).count()).toBe(1);
    await expect.poll(() => page.getByRole("tab").count()).toBe(1);
    expect((await projectRows()).map((r) => r.name)).toEqual(["<b>Weather</b> 🌦 service"]);

    // The list read back after a reload is the database's.
    await page.reload();
    await expect.poll(() => cards(page).count()).toBe(1);
    await page.close();
  });

  test("the dark look follows the system while the theme is auto", async () => {
    const dark = await openApp(app.browser, app.headless, { colorScheme: "dark" });
    await dark.getByText("Manage your projects").waitFor();
    await expect.poll(() => dark.evaluate(() => document.documentElement.className)).toBe("dark");
    await expect.poll(() => cards(dark).count()).toBe(1);
    expect(await dark.getByAltText("Logo Tessarin").getAttribute("src")).toContain("logotipo_dark");
    await screenshot(dark, "home-dark");
    await dark.close();
  });
});

describe("long names", () => {
  test("a 10,000-character name is stored whole and its card, tab and dialog keep their size", async () => {
    const page = await openApp(app.browser, app.headless);
    await page.getByText("Manage your projects").waitFor();
    const name = "N".repeat(9_989) + " <i>end</i>";
    await createProject(page, name, "");
    const card = page.getByRole("button", { name });
    await card.waitFor();
    const box = (await card.boundingBox())!;
    expect([box.width, box.height]).toEqual([320, 256]);
    expect((await projectRows()).find((r) => r.name.length === 10_000)?.name).toBe(name);

    await card.click();
    const tab = page.getByRole("tab", { name: /^N+/ });
    expect((await tab.boundingBox())!.width).toBeLessThanOrEqual(350);
    await page.getByRole("tab", { name: /Home/ }).click();
    await card.getByRole("button", { name: "Project menu" }).click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    const dialogBox = (await page.getByRole("dialog").boundingBox())!;
    expect(dialogBox.width).toBeLessThanOrEqual(448);
    expect(dialogBox.height).toBeLessThan(720);
    await page.getByRole("button", { name: "Cancel" }).click();
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(1280);
    await page.close();
  });
});

describe("a database that cannot be opened", () => {
  test("the app still opens, says so once, and the screens keep working", async () => {
    const { mkdirSync, writeFileSync } = await import("node:fs");
    const { join } = await import("node:path");
    const { freshDir } = await import("../helpers/paths.ts");
    const home = freshDir();
    // A plain file where the data folder belongs: no database can be created there.
    mkdirSync(join(home, "config"), { recursive: true });
    writeFileSync(join(home, "config", "dev.orvendal.tessarin"), "not a folder");
    const broken = await startHeadless({ home });
    try {
      const page = await openApp(app.browser, broken);
      await page.locator(".Toastify__toast", { hasText: "Failed to load settings" }).waitFor();
      await expect
        .poll(() => broken.windows())
        .toEqual({ main: { visible: true, focused: true }, splashscreen: null });
      expect(await page.getByText("Manage your projects").isVisible()).toBe(true);

      await page.getByText("New project", { exact: true }).click();
      await page.getByPlaceholder("My Awesome API").fill("Not stored");
      await page.getByRole("button", { name: "Create Project" }).click();
      await expect
        .poll(() => page.getByRole("button", { name: "Create Project" }).isEnabled())
        .toBe(true);
      expect(await page.getByPlaceholder("My Awesome API").inputValue()).toBe("Not stored");
      await page.getByRole("button", { name: "Cancel" }).click();
      expect(await page.getByTestId("project-card").count()).toBe(0);
      await page.close();
    } finally {
      await broken.stop();
    }
  });
});
