// cURL in and out through the real UI and host: a command pasted into the URL bar and sent, the
// same request copied as cURL and run by bash with the real curl, Import cURL… and Copy as code
// run by python3. The loopback server compares what Send sent with what the copies sent.
import { execFile } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { createServer, type IncomingMessage, type Server } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";

import { launchChromium, openApp, screenshot, showHome } from "../helpers/browser.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import { createRequest, send, urlField } from "../helpers/workspace.ts";

interface Received {
  method: string;
  url: string;
  fields: Array<[string, string]>;
  body: Buffer;
}

let browser: Browser;
let headless: Headless;
let server: Server;
let base = "";
let page: Page;
const received: Received[] = [];
const dir = mkdtempSync(join(tmpdir(), "curl-journey-"));

beforeAll(async () => {
  server = createServer((req: IncomingMessage, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const fields: Array<[string, string]> = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        fields.push([req.rawHeaders[i].toLowerCase(), req.rawHeaders[i + 1]]);
      }
      received.push({ method: req.method!, url: req.url!, fields, body: Buffer.concat(chunks) });
      res.writeHead(200, { "content-type": "text/plain" });
      res.end("ok");
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
  [browser, headless] = await Promise.all([launchChromium(), startHeadless()]);
});
afterAll(async () => {
  await Promise.all([
    browser?.close(),
    headless?.stop(),
    new Promise((resolve) => server?.close(resolve)),
  ]);
});

function run(program: string, argv: string[]): Promise<void> {
  return new Promise((resolve, reject) => {
    execFile(program, argv, (error, _out, stderr) =>
      error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(),
    );
  });
}

/** The next request the server receives while `work` runs. */
async function nextReceived(work: () => Promise<void>): Promise<Received> {
  const before = received.length;
  await work();
  await expect.poll(() => received.length).toBe(before + 1);
  return received[before];
}

// Fields the senders add by themselves (curl's User-Agent and Accept, the framing).
const OWN = new Set([
  "host",
  "user-agent",
  "accept",
  "accept-encoding",
  "connection",
  "content-length",
]);
const ownFields = (r: Received) => r.fields.filter(([name]) => !OWN.has(name));

const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());

async function paste(page: Page, text: string): Promise<void> {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await urlField(page).click();
  await urlField(page).press("ControlOrMeta+a");
  await urlField(page).press("ControlOrMeta+v");
}

async function requestMenu(page: Page, name: string, item: string): Promise<void> {
  await page.getByRole("treeitem", { name }).hover();
  await page.getByRole("button", { name: `More actions for ${name}` }).click();
  await page.getByRole("menuitem", { name: item, exact: true }).click();
}

async function copied(page: Page, work: () => Promise<void>, start: string): Promise<string> {
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await work();
  await expect.poll(() => clipboard(page)).toMatch(new RegExp(`^${start}`));
  return clipboard(page);
}

describe("cURL in and out", () => {
  test("paste into the URL bar, send, copy as cURL: curl sends what Send sent", async () => {
    page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
    await page
      .context()
      .grantPermissions(["clipboard-read", "clipboard-write"], { origin: headless.origin });
    await showHome(page);
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("cURL");
    await page.getByRole("button", { name: "Create Project" }).click();
    await page.getByRole("button", { name: "cURL", exact: true }).click();
    await createRequest(page, "Pasted", "GET");

    // Text that is not a command is pasted as usual.
    await paste(page, `${base}/plain`);
    await expect.poll(() => urlField(page).inputValue()).toBe(`${base}/plain`);

    // Unbalanced quotes: an error, and the request is left as it was.
    await paste(page, `curl '${base}/broken`);
    await expect.poll(() => page.getByText(/unclosed single quote/).count()).toBeGreaterThan(0);
    expect(await urlField(page).inputValue()).toBe(`${base}/plain`);

    const command = [
      `curl -X PUT '${base}/items?x=1&y=a%20b'`,
      `-H 'X-Tricky: it'\\''s "q" $HOME \`id\` \\n'`,
      `-H 'Content-Type: application/json'`,
      `--data-raw $'{"a": "line\\nnext", "b": "\\u00e9"}'`,
      `-u 'me:p@ss:word' -sv`,
    ].join(" \\\n  ");
    await paste(page, command);
    await expect.poll(() => urlField(page).inputValue()).toBe(`${base}/items?x=1&y=a b`);
    await expect
      .poll(() => page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty"))
      .toBe("true");
    await expect
      .poll(() => page.getByText("Not imported from the cURL command: -s, -v").count())
      .toBeGreaterThan(0);

    const sent = await nextReceived(() => send(page));
    expect(sent.method).toBe("PUT");
    expect(sent.body.toString()).toBe('{"a": "line\nnext", "b": "é"}');
    expect(ownFields(sent)).toContainEqual(["x-tricky", `it's "q" $HOME \`id\` \\n`]);
    expect(ownFields(sent)).toContainEqual([
      "authorization",
      `Basic ${Buffer.from("me:p@ss:word").toString("base64")}`,
    ]);

    const curl = await copied(page, () => requestMenu(page, "Pasted", "Copy as cURL"), "curl ");
    await expect.poll(() => page.getByText("cURL command copied to clipboard").count()).toBe(1);
    const viaCurl = await nextReceived(() => run("bash", ["-c", `${curl} -s -o /dev/null`]));
    expect(viaCurl.method).toBe(sent.method);
    expect(viaCurl.url).toBe(sent.url);
    // curl puts the field of -u first; the order of different names carries no meaning.
    const sorted = (r: Received) => ownFields(r).sort(([a], [b]) => a.localeCompare(b));
    expect(sorted(viaCurl)).toEqual(sorted(sent));
    expect(viaCurl.body.equals(sent.body)).toBe(true);
    await screenshot(page, "curl-pasted");
  });

  test("Import cURL… creates a request; Copy as code in Python sends what Send sent", async () => {
    const file = join(dir, "upload me.txt");
    writeFileSync(file, "file content\n");
    await page.getByRole("button", { name: "Import cURL…" }).click();
    const dialog = page.getByRole("dialog", { name: "Import cURL" });
    await dialog.getByRole("textbox", { name: "cURL command" }).fill("curl 'http://x");
    await dialog.getByRole("button", { name: "Import" }).click();
    await expect.poll(() => dialog.getByRole("alert").textContent()).toMatch(/unclosed/);
    await dialog
      .getByRole("textbox", { name: "cURL command" })
      .fill(`curl ${base}/upload -F 'note=hello there' -F 'up=@"${file}"' --compressed`);
    await dialog.getByRole("button", { name: "Import" }).click();
    await dialog.waitFor({ state: "detached" });
    const name = `${base.replace("http://", "")}/upload`;
    await expect.poll(() => page.getByRole("treeitem", { name }).count()).toBe(1);
    await expect.poll(() => urlField(page).inputValue()).toBe(`${base}/upload`);

    const sent = await nextReceived(() => send(page));
    expect(sent.method).toBe("POST");
    expect(sent.body.toString()).toContain("hello there");
    expect(sent.body.toString()).toContain("file content\n");

    const python = await copied(
      page,
      async () => {
        await requestMenu(page, name, "Copy as code");
        await page.getByRole("dialog", { name: "Copy as code" }).waitFor();
        await page.getByRole("button", { name: "Python requests" }).click();
      },
      "import requests",
    );
    await page.getByRole("dialog", { name: "Copy as code" }).waitFor({ state: "detached" });
    const starts: Array<[string, string]> = [
      ["JavaScript fetch", "import \\{ openAsBlob \\}"],
      ["Go net/http", "package main"],
      ["HTTPie", "http --ignore-stdin "],
    ];
    for (const [label, start] of starts) {
      const code = await copied(
        page,
        async () => {
          await requestMenu(page, name, "Copy as code");
          await page.getByRole("button", { name: label, exact: true }).click();
          await page.getByRole("dialog", { name: "Copy as code" }).waitFor({ state: "detached" });
        },
        start,
      );
      expect(code).toContain(file);
    }
    const script = join(dir, "copied.py");
    writeFileSync(script, python);
    const viaPython = await nextReceived(() => run("python3", [script]));
    expect(viaPython.method).toBe(sent.method);
    expect(viaPython.url).toBe(sent.url);
    const parts = (r: Received) =>
      [
        ...r.body
          .toString()
          .matchAll(/name="([^"]+)"[^\r]*\r\n(?:[^\r]+\r\n)*\r\n([\s\S]*?)\r\n--/g),
      ].map((m) => [m[1], m[2]]);
    expect(parts(viaPython)).toEqual(parts(sent));
    expect(parts(sent)).toEqual([
      ["note", "hello there"],
      ["up", "file content\n"],
    ]);
  });
});
