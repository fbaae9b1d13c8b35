// Headers, authorization, a multipart body with a file from the dialog queue, and per-request
// options: filled in the editor, sent to an echo server, saved, and restored after a reload.
import { createServer, type IncomingMessage, type Server } from "node:http";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";

import { launchChromium, openApp, screenshot, showHome } from "../helpers/browser.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";

interface Echoed {
  method: string;
  path: string;
  headers: [string, string][];
  body: Buffer;
}

// Answers every request with its method and path; keeps the header list in order and the body bytes.
async function startEchoServer(): Promise<{
  base: string;
  last: () => Echoed;
  stop: () => Promise<void>;
}> {
  let last: Echoed | null = null;
  const server: Server = createServer((req: IncomingMessage, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const headers: [string, string][] = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      }
      last = {
        method: req.method ?? "",
        path: req.url ?? "",
        headers,
        body: Buffer.concat(chunks),
      };
      res.writeHead(200, { "content-type": "application/json" });
      res.end(JSON.stringify({ method: last.method, path: last.path, headers }));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = (server.address() as { port: number }).port;
  return {
    base: `http://127.0.0.1:${port}`,
    last: () => {
      if (!last) throw new Error("nothing arrived");
      return last;
    },
    stop: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

let browser: Browser;
let headless: Headless;
let echo: Awaited<ReturnType<typeof startEchoServer>>;

beforeAll(async () => {
  [browser, headless, echo] = await Promise.all([
    launchChromium(),
    startHeadless(),
    startEchoServer(),
  ]);
});
afterAll(async () => {
  await Promise.all([browser?.close(), headless?.stop(), echo?.stop()]);
});

const tab = (page: Page, name: string) =>
  page.getByRole("tablist", { name: "Request" }).getByRole("tab", { name: new RegExp(`^${name}`) });

async function openRequest(page: Page, project: string, request: string): Promise<void> {
  await page.getByRole("button", { name: project, exact: true }).click();
  await page.getByRole("treeitem", { name: request }).click();
}

describe("requests that real APIs accept", () => {
  test("every tab is filled, sent, saved, and restored from the database after a reload", async () => {
    const dir = mkdtempSync(join(tmpdir(), "tessarin-upload-"));
    const file = join(dir, "notes.txt");
    writeFileSync(file, "file bytes\n");
    await headless.queueDialogs({ open: [file] });

    const page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("Requests journey");
    await page.getByRole("button", { name: "Create Project" }).click();
    await page.getByRole("button", { name: "Requests journey", exact: true }).click();
    await page.getByRole("button", { name: "New Request" }).click();
    await page.getByPlaceholder("e.g. Get User Profile").fill("Upload");
    await page.getByRole("button", { name: "POST", exact: true }).click();
    await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await page.getByRole("textbox", { name: "Request URL" }).fill(`${echo.base}/upload`);

    await tab(page, "Headers").click();
    await page.getByRole("combobox", { name: "Header name" }).first().fill("X-One");
    await page.getByRole("textbox", { name: "Header value" }).first().fill("1");
    await page.getByRole("combobox", { name: "Header name" }).nth(1).fill("X-Two");
    await page.getByRole("textbox", { name: "Header value" }).nth(1).fill("2");

    await tab(page, "Authorization").click();
    await page.getByRole("combobox", { name: "Auth type" }).selectOption({ label: "Bearer Token" });
    await page.getByLabel("Token", { exact: true }).fill("t0k3n");

    await tab(page, "Body").click();
    await page.getByRole("radio", { name: "Multipart form" }).check();
    await page.getByRole("textbox", { name: "Field name" }).first().fill("title");
    await page.getByRole("textbox", { name: "Field value" }).first().fill("hello");
    await page.getByRole("textbox", { name: "Field name" }).nth(1).fill("doc");
    await page.getByRole("combobox", { name: "Field kind" }).nth(1).selectOption("file");
    await page.getByRole("button", { name: "Choose file" }).click();
    await expect.poll(() => page.getByText("notes.txt").count()).toBe(1);

    await tab(page, "Settings").click();
    await page.getByRole("combobox", { name: "Timeout (ms)" }).fill("5000");

    await page.getByRole("button", { name: "Send", exact: true }).click();
    await expect
      .poll(() => page.getByTestId("response-status").textContent())
      .toBe("Status: 200 OK");
    const sent = echo.last();
    const names = sent.headers.map(([n]) => n.toLowerCase());
    expect(names.indexOf("x-one")).toBeLessThan(names.indexOf("x-two"));
    expect(sent.headers).toContainEqual(["authorization", "Bearer t0k3n"]);
    const type = sent.headers.find(([n]) => n.toLowerCase() === "content-type")?.[1] ?? "";
    expect(type).toMatch(/^multipart\/form-data; boundary=/);
    const body = sent.body.toString("utf8");
    expect(body).toContain('name="title"\r\n\r\nhello\r\n');
    expect(body).toContain(
      'name="doc"; filename="notes.txt"\r\nContent-Type: text/plain\r\n\r\nfile bytes\n',
    );

    await page.getByRole("button", { name: "Save Request" }).click();
    await expect.poll(() => page.getByText("Request saved").count()).toBeGreaterThan(0);
    await screenshot(page, "requests-journey");

    // A fresh document reads everything back from the database file.
    await page.reload();
    await showHome(page);
    await expect
      .poll(() => page.getByRole("button", { name: "Requests journey", exact: true }).count())
      .toBeGreaterThan(0);
    await openRequest(page, "Requests journey", "Upload");
    // Each part is drawn once the editor holds the request read back.
    await expect
      .poll(() => page.getByRole("radio", { name: "Multipart form" }).isChecked())
      .toBe(true);
    await expect
      .poll(() => page.getByRole("textbox", { name: "Field value" }).first().inputValue())
      .toBe("hello");
    await expect.poll(() => page.getByText("notes.txt").count()).toBe(1);
    await tab(page, "Headers").click();
    await expect
      .poll(() =>
        page
          .getByRole("combobox", { name: "Header name" })
          .evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value)),
      )
      .toEqual(["X-One", "X-Two", ""]);
    await tab(page, "Authorization").click();
    await expect
      .poll(() => page.getByRole("combobox", { name: "Auth type" }).inputValue())
      .toBe("bearer");
    await expect.poll(() => page.getByLabel("Token", { exact: true }).inputValue()).toBe("t0k3n");
    await tab(page, "Settings").click();
    await expect
      .poll(() => page.getByRole("combobox", { name: "Timeout (ms)" }).inputValue())
      .toBe("5000");

    const asked = (await (await fetch(`${headless.origin}/__dialogs`)).json()) as Array<{
      kind: string;
      answer: string | null;
    }>;
    expect(asked).toEqual([expect.objectContaining({ kind: "open", answer: file })]);
    await page.close();
  });
});
