// The interface in Spanish: chosen in the settings, shown at once everywhere, kept after a
// reload, and back to English the same way. Screenshots of the screens in Spanish.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, showHome } from "../helpers/browser.ts";

const app = useBrowserApp();

async function storedLanguage(): Promise<string> {
  const reply = await app.headless.call("plugin:sql|select", {
    db: "sqlite:tessarin.db",
    query: "SELECT value FROM settings WHERE key = 'language'",
    values: [],
  });
  if (!reply.ok) throw new Error(String(reply.error));
  return (reply.value as Array<{ value: string }>)[0].value;
}

const lang = (page: Page) => page.evaluate(() => document.documentElement.lang);

/** Opens the settings with the gear (named in the current language) and picks a language. */
async function chooseLanguage(page: Page, gear: string, select: string, language: string) {
  await page.getByRole("button", { name: gear, exact: true }).click();
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("button", { name: select }).click();
  await dialog.getByRole("option", { name: language }).click();
  return dialog;
}

describe("language", () => {
  let page: Page;

  test("Español switches the whole window at once, without a reload", async () => {
    page = await openApp(app.browser, app.headless);
    await showHome(page);
    await page.getByText("Manage your projects").waitFor();
    expect(await lang(page)).toBe("en");

    const dialog = await chooseLanguage(page, "Settings", "Language", "Español");
    await dialog.getByRole("heading", { name: "Ajustes" }).waitFor();
    expect(await storedLanguage()).toBe("es");
    expect(await lang(page)).toBe("es");
    for (const text of ["Apariencia (automático)", "Tamaño de letra del editor", "Historial"])
      expect(await dialog.getByText(text, { exact: true }).isVisible()).toBe(true);
    expect(await dialog.getByRole("checkbox", { name: "Ajuste de línea" }).isChecked()).toBe(true);
    await screenshot(page, "es-settings");

    await dialog.getByRole("button", { name: "Cerrar ajustes" }).click();
    await dialog.waitFor({ state: "detached" });
    // The screen behind the dialog changed with it.
    await page.getByText("Gestiona tus proyectos").waitFor();
    expect(await page.getByRole("tab", { name: "Inicio" }).isVisible()).toBe(true);
    expect(await page.getByPlaceholder("Buscar proyecto").isVisible()).toBe(true);
    expect(await page.getByText("Manage your projects").count()).toBe(0);
    await screenshot(page, "es-home");
  });

  test("a reload starts in Spanish, and English comes back the same way", async () => {
    await page.reload();
    await showHome(page);
    await page.getByText("Gestiona tus proyectos").waitFor();
    expect(await lang(page)).toBe("es");

    const dialog = await chooseLanguage(page, "Ajustes", "Idioma", "English");
    await dialog.getByRole("heading", { name: "Settings" }).waitFor();
    await expect.poll(storedLanguage).toBe("en");
    await dialog.getByRole("button", { name: "Close settings" }).click();
    await dialog.waitFor({ state: "detached" });
    await page.getByText("Manage your projects").waitFor();

    await page.reload();
    await showHome(page);
    await page.getByText("Manage your projects").waitFor();
    expect(await lang(page)).toBe("en");
    expect(await page.getByText("Gestiona tus proyectos").count()).toBe(0);
    await page.close();
  });
});
