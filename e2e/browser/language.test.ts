// The interface in Spanish: chosen in the settings, shown at once everywhere, kept after a
// reload, and back to English the same way. Screenshots of each screen in Spanish.
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { screenshot, showHome } from "../helpers/browser.ts";
import { storedSettings } from "../helpers/database.ts";
import { repoRoot } from "../helpers/paths.ts";
import { openWithRequest, send, urlField } from "../helpers/workspace.ts";
import { closedPort, useTestServer } from "./workspaceServer.ts";

const app = useBrowserApp();
const server = useTestServer();

const storedLanguage = async () => (await storedSettings(app.headless)).language;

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
    page = await openWithRequest(app, "Tienda", "Usuarios");
    await urlField(page).fill(`${server.base}/users?page=2`);
    await send(page);
    await showHome(page);
    await page.getByText("Manage your projects").waitFor();
    expect(await lang(page)).toBe("en");

    const dialog = await chooseLanguage(page, "Settings", "Language", "Español");
    await dialog.getByRole("heading", { name: "Ajustes" }).waitFor();
    await expect.poll(storedLanguage).toBe("es");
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

  test("each screen speaks Spanish: workspace, environments, history and import", async () => {
    // The project's tab, with its request and the response it got.
    await page.getByRole("tab", { name: "Tienda" }).click();
    await page.getByRole("button", { name: "Enviar", exact: true }).click();
    await page.getByTestId("response-status").getByText("Estado: 200").waitFor();
    for (const text of ["Cuerpo", "Parámetros", "Autorización", "Cabeceras", "Ajustes"])
      expect(await page.getByRole("tab", { name: text, exact: true }).count()).toBeGreaterThan(0);
    expect(await page.getByRole("textbox", { name: "URL de la petición" }).inputValue()).toBe(
      `${server.base}/users?page=2`,
    );
    expect(await page.getByRole("button", { name: "Nueva petición" }).isVisible()).toBe(true);
    await screenshot(page, "es-workspace");

    // The environment editor.
    await page.getByRole("button", { name: "Gestionar entornos" }).click();
    const editor = page.getByRole("dialog", { name: "Entornos" });
    await editor.getByRole("button", { name: "Nuevo entorno" }).click();
    await editor.getByRole("textbox", { name: "Nombre de la variable" }).first().fill("host");
    await editor.getByLabel("Valor de la variable").first().fill(server.base);
    expect(await editor.getByRole("checkbox", { name: "Secreto" }).count()).toBeGreaterThan(0);
    await screenshot(page, "es-environments");
    await editor.getByRole("button", { name: "Cerrar" }).click();
    await editor.waitFor({ state: "detached" });

    // The history of the project, one send shown.
    await page.getByRole("tab", { name: "Historial" }).click();
    const history = page.getByRole("list", { name: "Historial" });
    await history.getByRole("listitem").first().click();
    await page.getByRole("button", { name: "Restaurar en la petición" }).waitFor();
    expect(await history.getByText("Hoy").isVisible()).toBe(true);
    await screenshot(page, "es-history");

    // An import, with its summary.
    await page.getByRole("tab", { name: "Inicio" }).click();
    await app.headless.queueDialogs({
      open: [join(repoRoot, "ui/tests/fixtures/import/postman-v2.1.json")],
    });
    await page.getByRole("button", { name: "Importar", exact: true }).click();
    const summary = page.getByRole("dialog", { name: "Importación terminada" });
    await summary.getByText(/^Se ha creado el proyecto/).waitFor();
    // What the import worker wrote is in Spanish too.
    expect(
      await summary.getByText("Colección: el script previo a la petición no se importó").count(),
    ).toBe(1);
    await screenshot(page, "es-import");
    await summary.getByRole("button", { name: "Aceptar" }).click();
    await summary.waitFor({ state: "detached" });
  });

  test("an error the host words in English is shown in Spanish, its own words at hand", async () => {
    await page.getByRole("tab", { name: "Tienda" }).click();
    await page.getByRole("tab", { name: "Peticiones" }).click();
    await page.getByRole("treeitem", { name: "Usuarios" }).click();
    const url = `http://127.0.0.1:${await closedPort()}/gone`;
    await page.getByRole("textbox", { name: "URL de la petición" }).fill(url);
    await page.getByRole("button", { name: "Enviar", exact: true }).click();
    const failure = page.getByTestId("send-failure");
    await failure.getByText("No se pudo enviar la petición").waitFor();
    const reason = failure.getByText(`error al enviar la petición a la URL (${url})`);
    expect(await reason.getAttribute("title")).toBe(`error sending request for url (${url})`);
    await page
      .getByRole("textbox", { name: "URL de la petición" })
      .fill(`${server.base}/users?page=2`);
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
