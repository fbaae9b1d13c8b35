import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, showHome } from "../helpers/browser.ts";
import { storedSettings } from "../helpers/database.ts";
import { startHeadless } from "../helpers/headless.ts";
import { createProject, createRequest, send, status, urlField } from "../helpers/workspace.ts";

const app = useBrowserApp();

// Answers every request with a body of 2 MiB.
const BIG = Buffer.alloc(2 * 1024 * 1024, "a");
let server: Server;
let base: string;
beforeAll(async () => {
  server = createServer((_req, res) => res.end(BIG));
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise((resolve) => server?.close(resolve)));

const stored = () => storedSettings(app.headless);

const rootClass = (page: Page) => page.evaluate(() => document.documentElement.className);
const toast = (page: Page, text: string) => page.locator(".Toastify__toast", { hasText: text });

async function openSettings(page: Page) {
  await page.getByText("Manage your projects").waitFor();
  await page.getByRole("button", { name: "Settings" }).click();
  const dialog = page.getByRole("dialog");
  await dialog.getByText("English").waitFor();
  return dialog;
}

describe("settings dialog", () => {
  let page: Page;

  test("shows a fresh database's values", async () => {
    page = await openApp(app.browser, app.headless);
    const dialog = await openSettings(page);
    expect(await dialog.getByText("Appearance auto").isVisible()).toBe(true);
    expect(await dialog.getByRole("radio", { name: "Auto" }).getAttribute("aria-checked")).toBe(
      "true",
    );
    expect(await dialog.getByRole("slider").inputValue()).toBe("14");
    expect(await dialog.getByText("Tessarin v0.1.5").isVisible()).toBe(true);
    await screenshot(page, "settings-dialog");
  });

  test("choosing Dark stores it, darkens the window and survives a restart", async () => {
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("radio", { name: "Dark" }).click();
    await toast(page, "Theme changed to dark").waitFor();
    await expect.poll(() => rootClass(page)).toBe("dark");
    expect(await dialog.getByText("Appearance dark").isVisible()).toBe(true);
    await expect.poll(async () => (await stored()).theme).toBe("dark");
    await screenshot(page, "settings-dialog-dark");

    const home = app.headless.home;
    await app.headless.stop();
    app.headless = await startHeadless({ home });
    const again = await openApp(app.browser, app.headless, { colorScheme: "light" });
    await again.getByText("Manage your projects").waitFor();
    await expect.poll(() => rootClass(again)).toBe("dark");
    await again.close();
    await page.close();
    page = await openApp(app.browser, app.headless, { colorScheme: "light" });
    await openSettings(page);
  });

  test("Español is stored and shown at once; the font slider and word wrap take effect at once", async () => {
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Language" }).click();
    await dialog.getByRole("option", { name: "Español" }).click();
    await dialog.getByRole("heading", { name: "Ajustes" }).waitFor();
    await expect.poll(async () => (await stored()).language).toBe("es");
    expect(await dialog.getByRole("button", { name: "Idioma" }).textContent()).toBe("Español");
    expect(await toast(page, "not implemented yet").count()).toBe(0);
    await dialog.getByRole("button", { name: "Idioma" }).click();
    await dialog.getByRole("option", { name: "English" }).click();
    await dialog.getByRole("heading", { name: "Settings" }).waitFor();
    await expect.poll(async () => (await stored()).language).toBe("en");

    // Five quick presses move the slider five steps; the last value is stored.
    const slider = dialog.getByRole("slider");
    await slider.focus();
    for (let i = 0; i < 5; i++) await page.keyboard.press("ArrowRight");
    await expect.poll(() => slider.inputValue()).toBe("19");
    await expect.poll(async () => (await stored()).editor_font_size).toBe("19");
    expect(await toast(page, "Font size not implemented yet").count()).toBe(0);
    expect(await dialog.getByText("19", { exact: true }).isVisible()).toBe(true);
    expect(await dialog.getByRole("button", { name: "Close settings" }).isVisible()).toBe(true);
    // What the editors and views read: the size on the root, the wrap flag on the root.
    const editorStyle = () =>
      page.evaluate(() => {
        const probe = document.createElement("pre");
        probe.className = "editor-text wrap-text whitespace-pre-wrap";
        document.body.append(probe);
        const style = getComputedStyle(probe);
        const out = [style.fontSize, style.whiteSpace];
        probe.remove();
        return out;
      });
    await expect.poll(editorStyle).toEqual(["19px", "pre-wrap"]);

    const wrap = dialog.getByRole("checkbox", { name: "Word wrap" });
    expect(await wrap.isChecked()).toBe(true);
    await wrap.click();
    await expect.poll(async () => (await stored()).word_wrap).toBe("false");
    // The root takes the setting once the store has it, just after the write.
    await expect.poll(editorStyle).toEqual(["19px", "pre"]);
  });

  test("a credit link opens in the system browser and the page stays", async () => {
    const dialog = page.getByRole("dialog");
    const url = page.url();
    const link = dialog.getByRole("link", { name: /Tessarin v0\.1\.5/ });
    const href = await link.getAttribute("href");
    const before = (await app.headless.opened()).length;
    await link.click();
    await expect.poll(async () => (await app.headless.opened()).length).toBe(before + 1);
    expect((await app.headless.opened()).at(-1)).toBe(href);
    expect(page.url()).toBe(url);
    expect(page.context().pages()).toHaveLength(1);

    await dialog.getByRole("button", { name: "Close settings" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await page.close();
  });

  test("a maximum response size set small refuses a larger body, and the panel says why", async () => {
    page = await openApp(app.browser, app.headless);
    let dialog = await openSettings(page);
    const size = dialog.getByRole("textbox", { name: "Maximum response size (MB)" });
    expect(await size.inputValue()).toBe("1024");
    await size.fill("1");
    await expect.poll(async () => (await stored()).max_response_mb).toBe("1");
    await dialog.getByRole("button", { name: "Close settings" }).click();
    await dialog.waitFor({ state: "detached" });

    await createProject(page, "Limits");
    await createRequest(page, "Big", "GET");
    await urlField(page).fill(`${base}/big`);
    await send(page);
    const failure = page.getByTestId("send-failure");
    await expect
      .poll(() => failure.textContent())
      .toContain("the response is larger than the maximum response size (1 MiB)");

    await showHome(page);
    dialog = await openSettings(page);
    await dialog.getByRole("textbox", { name: "Maximum response size (MB)" }).fill("3");
    await expect.poll(async () => (await stored()).max_response_mb).toBe("3");
    await dialog.getByRole("button", { name: "Close settings" }).click();
    await dialog.waitFor({ state: "detached" });
    await page.getByRole("tab", { name: "Limits" }).click();
    await send(page);
    await expect.poll(() => status(page).textContent()).toBe("Status: 200 OK");
    await page.close();
  });
});
