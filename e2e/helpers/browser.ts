import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { chromium, type Browser, type Locator, type Page } from "playwright-core";
import { expect } from "vitest";

import type { Headless } from "./headless.ts";
import { screenshotDir } from "./paths.ts";

/** Debian's Chromium, headless, with nothing that would reach the network on its own. */
export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export interface OpenOptions {
  colorScheme?: "light" | "dark";
  /** The app's main window size. */
  viewport?: { width: number; height: number };
}

/** Opens the main window's page of a running tessarin-headless. */
export async function openApp(
  browser: Browser,
  headless: Headless,
  options: OpenOptions = {},
): Promise<Page> {
  const context = await browser.newContext({
    viewport: options.viewport ?? { width: 1280, height: 720 },
    colorScheme: options.colorScheme ?? "light",
  });
  const page = await context.newPage();
  await page.goto(`${headless.origin}/index.html`);
  return page;
}

/** Saves a screenshot under build/screenshots/ for people to look at. */
export async function screenshot(page: Page, name: string): Promise<string> {
  mkdirSync(screenshotDir, { recursive: true });
  const path = join(screenshotDir, `${name}.png`);
  await page.screenshot({ path });
  return path;
}

/** Waits until the last run's tabs are back, then shows the home tab. */
export async function showHome(page: Page): Promise<void> {
  await page.locator("html[data-workspace-restored]").waitFor({ state: "attached" });
  await page.getByRole("tablist").first().getByRole("tab").first().click();
}

/**
 * Waits until the focus is on `target` or inside it (a dialog, a menu, a list that takes the
 * focus once drawn): keys pressed sooner would go to whatever held the focus before.
 */
export async function waitForFocusIn(target: Locator): Promise<void> {
  await expect
    .poll(() =>
      target
        .evaluate((el) => el.contains(document.activeElement), undefined, { timeout: 1_000 })
        .catch(() => false),
    )
    .toBe(true);
}
