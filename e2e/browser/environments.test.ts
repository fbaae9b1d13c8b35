import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { screenshot } from "../helpers/browser.ts";
import { sql as sqlOf } from "../helpers/database.ts";
import { newEnvironment, setVariableRow } from "../helpers/environments.ts";
import { openWithRequest, urlField } from "../helpers/workspace.ts";

const app = useBrowserApp();
const received: Array<{ url: string; body: string }> = [];
let server: Server;
let host: string;

beforeAll(async () => {
  server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      received.push({ url: req.url ?? "", body: Buffer.concat(chunks).toString("utf8") });
      res.writeHead(200, { "content-type": "application/json" });
      res.end('{"ok":true}');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  host = `127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise((resolve) => server?.close(resolve)));

const sql = (query: string) => sqlOf(app.headless, query);

const toast = (page: Page, text: string) => page.locator(".Toastify__toast", { hasText: text });

describe("environments and variables", () => {
  test("variables from the chosen environment fill the URL, query and body at send time; unknown ones stop the send", async () => {
    const page = await openWithRequest(app, "Envs", "Call", "POST");

    const editor = await newEnvironment(page, "Local");
    await setVariableRow(editor, 0, "host", host);
    await setVariableRow(editor, 1, "token", "a b&c", { secret: true });
    expect(await editor.getByLabel("Variable value").nth(1).getAttribute("type")).toBe("password");
    // A name with a space is refused in the table and never stored.
    await setVariableRow(editor, 2, "bad name", "x");
    await editor.getByRole("alert").waitFor();
    await editor.getByRole("button", { name: "Delete variable" }).nth(2).click();
    await expect
      .poll(() => sql("SELECT name, variables FROM environments"))
      .toEqual([
        {
          name: "Local",
          variables: JSON.stringify([
            { name: "host", value: host, enabled: true, secret: false },
            { name: "token", value: "a b&c", enabled: true, secret: true },
          ]),
        },
      ]);
    await editor.getByRole("button", { name: "Close" }).click();
    await page.getByRole("combobox", { name: "Environment" }).selectOption({ label: "Local" });

    await urlField(page).fill("http://{{host}}/items/{{$randomInt}}?q={{token}}");
    const known = page.locator("[data-variable=host]");
    expect(await known.getAttribute("data-known")).toBe("true");
    expect(await known.getAttribute("title")).toBe(host);
    await page.getByRole("tab", { name: "Body", exact: true }).click();
    await page.getByRole("radio", { name: "JSON" }).check();
    await page
      .getByRole("textbox", { name: "JSON body" })
      .fill('{"t": "{{token}}", "n": "{{nope}}"}');

    await page.getByRole("button", { name: "Send", exact: true }).click();
    await toast(page, "Unknown variable: {{nope}}").waitFor();
    expect(received).toEqual([]);

    await page.getByRole("textbox", { name: "JSON body" }).fill('{"t": "{{token}}"}');
    await page.getByRole("button", { name: "Send", exact: true }).click();
    await expect.poll(() => received.length).toBe(1);
    expect(received[0].url).toMatch(/^\/items\/\d+\?q=a\+b%26c$/);
    expect(received[0].body).toBe('{"t": "a b&c"}');
    await screenshot(page, "environment-variables");

    // Saved as typed: only what is sent is substituted.
    await page.keyboard.press("Control+s");
    await expect
      .poll(() => sql("SELECT url FROM requests WHERE name = 'Call'"))
      .toEqual([{ url: "http://{{host}}/items/{{$randomInt}}" }]);

    // The choice is remembered for the project.
    await page.reload();
    await expect
      .poll(() => page.getByRole("combobox", { name: "Environment" }).inputValue(), {
        timeout: 15_000,
      })
      .not.toBe("");
    expect(
      await page
        .getByRole("combobox", { name: "Environment" })
        .locator("option:checked")
        .textContent(),
    ).toBe("Local");
  });
});
