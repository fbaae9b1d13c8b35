import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, showHome } from "../helpers/browser.ts";
import { createProject } from "../helpers/workspace.ts";

const app = useBrowserApp();

/** Where the focus is: inside the open dialog, and the accessible text of the element. */
const focusInDialog = (page: Page) =>
  page.evaluate(() => {
    const dialog = document.querySelector("[role=dialog]");
    return !!dialog && dialog.contains(document.activeElement);
  });

async function tabAround(page: Page, presses: number): Promise<void> {
  for (let i = 0; i < presses; i++) {
    await page.keyboard.press(i % 3 === 2 ? "Shift+Tab" : "Tab");
    expect(await focusInDialog(page)).toBe(true);
  }
}

describe("dialogs hold the keyboard", () => {
  // how the dialog is opened (the opener gets the focus first), how it is closed
  const cases: Array<{
    name: string;
    opener: (page: Page) => Locator;
    close: (page: Page) => Promise<void>;
  }> = [
    {
      name: "Settings",
      opener: (page) => page.getByRole("button", { name: "Settings" }),
      close: (page) => page.getByRole("button", { name: "Close settings" }).click(),
    },
    {
      name: "Create New Project",
      opener: (page) => page.getByRole("button", { name: "New project" }),
      close: (page) => page.getByRole("button", { name: "Cancel" }).click(),
    },
    {
      name: "Create New Request",
      opener: (page) => page.getByRole("button", { name: "New Request" }),
      close: (page) => page.getByRole("button", { name: "Cancel" }).click(),
    },
  ];

  test.each(cases)(
    "$name keeps Tab inside, blocks Enter behind it and gives the focus back",
    async ({ name, opener, close }) => {
      const page = await openApp(app.browser, app.headless);
      await page.getByText("Manage your projects").waitFor();
      if (name === "Create New Request") await createProject(page, "Dialogs");
      await opener(page).focus();
      await page.keyboard.press("Enter");
      const dialog = page.getByRole("dialog", { name });
      await dialog.waitFor();
      expect(await focusInDialog(page)).toBe(true);
      await tabAround(page, 12);

      // The page behind cannot be reached, nor clicked through with the keyboard.
      expect(await page.locator("#root").getAttribute("inert")).toBe("");
      await page.locator("#root").evaluate((root) => {
        const el = root.querySelector<HTMLElement>("button, [role=button]");
        el?.focus();
      });
      expect(await focusInDialog(page)).toBe(true);

      await close(page);
      await dialog.waitFor({ state: "detached" });
      expect(await opener(page).evaluate((el) => el === document.activeElement)).toBe(true);
      expect(await page.locator("#root").getAttribute("inert")).toBeNull();
      await page.close();
    },
  );

  test("the delete dialog holds the keyboard too", async () => {
    const page = await openApp(app.browser, app.headless);
    await showHome(page);
    await page.getByText("Manage your projects").waitFor();
    await page.getByRole("button", { name: "Project menu" }).first().click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    await page.getByRole("dialog", { name: "Delete Project" }).waitFor();
    expect(await focusInDialog(page)).toBe(true);
    await tabAround(page, 8);
    await page.keyboard.press("Escape");
    expect(await focusInDialog(page)).toBe(true);
    await page.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await page.close();
  });
});
