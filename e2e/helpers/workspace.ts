// Steps of the workspace journeys, done the way a user does them.
import type { Page } from "playwright-core";
import { expect } from "vitest";

import { openApp, showHome } from "./browser.ts";
import type { BrowserApp } from "./fixtures.ts";

export async function createProject(page: Page, name: string): Promise<void> {
  await showHome(page);
  await page.getByText("New project", { exact: true }).click();
  await page.getByPlaceholder("My Awesome API").fill(name);
  await page.getByRole("button", { name: "Create Project" }).click();
  await page.getByRole("button", { name, exact: true }).click();
}

export async function createRequest(page: Page, name: string, method: string): Promise<void> {
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill(name);
  await page.getByRole("button", { name: method, exact: true }).click();
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await page.getByRole("dialog").waitFor({ state: "detached" });
}

/** Opens the app in a wide window on a new project, with a new request in it selected. */
export async function openWithRequest(
  app: BrowserApp,
  project: string,
  request: string,
  method = "GET",
): Promise<Page> {
  const page = await openApp(app.browser, app.headless, { viewport: { width: 1400, height: 900 } });
  await createProject(page, project);
  await createRequest(page, request, method);
  return page;
}

export const urlField = (page: Page) => page.getByRole("textbox", { name: "Request URL" });
export const jsonArea = (page: Page) => page.getByRole("textbox", { name: "JSON body" });
export const status = (page: Page) => page.getByTestId("response-status");

/** Clicks Send and waits until the send has finished. */
export async function send(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Send", exact: true }).click();
  await expect
    .poll(() => page.getByRole("button", { name: "Send", exact: true }).isEnabled())
    .toBe(true);
}

/** The values of every text field with this accessible name, in order. */
export const fieldValues = (page: Page, name: string) =>
  page
    .getByRole("textbox", { name, exact: true })
    .evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value));
