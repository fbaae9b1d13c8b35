// The whole response in the browser: status line, tabs, body views, find, filter and tree actions.
import { existsSync, readFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";

import { launchChromium, openApp, screenshot, showHome } from "../helpers/browser.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import { freshDir } from "../helpers/paths.ts";

const USERS = JSON.stringify({
  users: [
    { id: 1, name: "Ada", role: "admin" },
    { id: 2, name: "Grace", role: "dev" },
    { id: 3, name: "Linus", role: "dev" },
  ],
  note: "grace under pressure",
});
// Bytes that are no text: a body past what the record carries, read in windows by the Hex view.
const LARGE_BINARY = Buffer.from(Array.from({ length: 3 * 1024 * 1024 + 5 }, (_, i) => i % 251));
// A 1x1 transparent PNG.
const PIXEL = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==",
  "base64",
);

let browser: Browser;
let headless: Headless;
let server: Server;
let base: string;

beforeAll(async () => {
  server = createServer((req, res) => {
    const path = new URL(req.url ?? "/", "http://127.0.0.1").pathname;
    if (path === "/old") {
      res.writeHead(302, { location: "/users" });
      res.end();
    } else if (path === "/users") {
      res.setHeader("content-type", "application/json");
      res.setHeader("set-cookie", ["a=1", "b=2"]);
      res.setHeader("x-trace", "t-42");
      res.end(USERS);
    } else if (path === "/pixel.png" || path === "/broken.png") {
      res.writeHead(200, { "content-type": "image/png" });
      res.end(path === "/pixel.png" ? PIXEL : PIXEL.subarray(0, 20));
    } else if (path === "/large.bin") {
      res.writeHead(200, { "content-type": "application/octet-stream" });
      res.end(LARGE_BINARY);
    } else if (path === "/zipped") {
      res.writeHead(200, { "content-type": "text/plain", "content-encoding": "gzip" });
      res.end(gzipSync("hello"));
    } else {
      res.writeHead(200, { "content-type": "application/octet-stream" });
      res.end(Buffer.from([0, 1, 2, 0x41, 0xff]));
    }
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

async function openWorkspace(project: string): Promise<Page> {
  const page = await openApp(browser, headless, { viewport: { width: 1400, height: 1000 } });
  await page
    .context()
    .grantPermissions(["clipboard-read", "clipboard-write"], { origin: headless.origin });
  await showHome(page);
  await page.getByText("New project", { exact: true }).click();
  await page.getByPlaceholder("My Awesome API").fill(project);
  await page.getByRole("button", { name: "Create Project" }).click();
  await page.getByRole("button", { name: project, exact: true }).click();
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill("Look");
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
  return page;
}

async function sendTo(page: Page, path: string): Promise<void> {
  await page.getByRole("textbox", { name: "Request URL" }).fill(base + path);
  await page.getByRole("button", { name: "Send", exact: true }).click();
  await expect
    .poll(() => page.getByRole("button", { name: "Send", exact: true }).isEnabled())
    .toBe(true);
}

const responseTab = (page: Page, name: string) =>
  page.getByRole("tablist", { name: "Response" }).getByRole("tab", { name, exact: true });
const view = (page: Page, name: string) =>
  page.getByRole("radiogroup", { name: "View" }).getByRole("radio", { name, exact: true });
const treeLines = (page: Page) =>
  page
    .locator("[data-testid=json-tree] [data-row]")
    .evaluateAll((rows) => rows.map((r) => r.textContent));
const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());

describe("the whole response", () => {
  test("status line, tabs, views, find, filter and tree actions over one JSON answer", async () => {
    const page = await openWorkspace("JSON answers");
    await sendTo(page, "/old");
    await expect
      .poll(() => page.getByTestId("response-status").textContent())
      .toBe("Status: 200 OK");
    const size = page.getByTestId("response-size");
    expect(await size.textContent()).toBe(`Size: ${USERS.length} B`);
    expect(await size.getAttribute("title")).toBe(`${USERS.length} bytes`);
    expect(await page.getByTestId("response-version").textContent()).toBe("HTTP/1.1");

    await page.getByRole("button", { name: "Timing details" }).click();
    const timing = page.getByRole("dialog", { name: "Timing" });
    await timing.waitFor();
    for (const phase of [
      "Redirects",
      "DNS lookup",
      "TCP connect",
      "Waiting (first byte)",
      "Total",
    ]) {
      expect(await timing.getByRole("rowheader", { name: phase }).count()).toBe(1);
    }
    await page.keyboard.press("Escape");
    await expect.poll(() => timing.count()).toBe(0);

    // Tabs, in order, with Redirects because one was followed.
    const tabs = await page
      .getByRole("tablist", { name: "Response" })
      .getByRole("tab")
      .evaluateAll((els) => els.map((e) => e.getAttribute("data-tab")));
    expect(tabs).toEqual(["Body", "Headers", "Timing", "Redirects"]);
    await responseTab(page, "Redirects").click();
    expect(await page.getByRole("list", { name: "Redirects followed" }).textContent()).toBe(
      `302${base}/old`,
    );
    await responseTab(page, "Headers").click();
    const table = page.getByRole("table", { name: "Response headers" });
    await expect
      .poll(() =>
        table
          .locator("tr", { hasText: "set-cookie" })
          .evaluateAll((rows) => rows.map((r) => r.querySelectorAll("td")[1].textContent)),
      )
      .toEqual(["a=1", "b=2"]);
    await page.getByRole("button", { name: "Copy value of x-trace" }).click();
    await expect.poll(() => clipboard(page)).toBe("t-42");
    await responseTab(page, "Timing").click();
    await expect.poll(() => page.getByText(/^127\.0\.0\.1:\d+$/).count()).toBe(1);

    // Views of the body.
    await responseTab(page, "Body").click();
    expect(await view(page, "Tree").getAttribute("aria-checked")).toBe("true");
    await view(page, "Raw").click();
    await expect.poll(() => page.getByTestId("text-body").textContent()).toBe(USERS);
    await view(page, "Pretty").click();
    await expect
      .poll(() => page.getByTestId("text-body").textContent())
      .toBe(JSON.stringify(JSON.parse(USERS), null, 2));
    await view(page, "Tree").click();

    // Find: Ctrl+F inside the response; a match in a collapsed node opens the path to it.
    const usersRow = page.locator("[data-row]", { hasText: '"users": [' });
    await usersRow.getByRole("button", { name: "Collapse" }).click();
    await page.getByTestId("json-tree").click();
    await page.keyboard.press("Control+f");
    const find = page.getByRole("textbox", { name: "Find in response" });
    await expect.poll(() => find.evaluate((el) => el === document.activeElement)).toBe(true);
    await find.fill("grace");
    const count = page.getByTestId("find-count");
    await expect.poll(() => count.textContent()).toBe("1 of 2");
    await expect
      .poll(() => page.locator("[data-match=current]").textContent())
      .toBe('"name": "Grace",');
    await find.press("Enter");
    await expect.poll(() => count.textContent()).toBe("2 of 2");
    await page.getByRole("button", { name: "Match case" }).click();
    await expect.poll(() => count.textContent()).toBe("1 of 1");
    await page.getByRole("button", { name: "Previous match" }).click();
    await find.press("Escape");
    await expect.poll(() => find.count()).toBe(0);

    // JSONPath filter: a result tree, and an error that leaves the tree alone.
    const filter = page.getByRole("textbox", { name: "JSONPath filter" });
    await filter.fill("$.users[?@.role == 'dev'].name");
    await expect.poll(() => treeLines(page)).toEqual(["[", '"Grace",', '"Linus"', "]"]);
    await filter.fill("$.users[");
    await expect.poll(() => page.locator("#jsonpath-error").textContent()).toMatch(/./);
    expect(await treeLines(page)).toEqual(["[", '"Grace",', '"Linus"', "]"]);
    await filter.fill("");
    await expect.poll(async () => (await treeLines(page))[0]).toBe("{");

    // Tree actions from the context menu and the keyboard.
    await page.locator("[data-row]", { hasText: '"name": "Linus"' }).click({ button: "right" });
    await page.getByRole("menuitem", { name: /Copy JSONPath/ }).click();
    await expect.poll(() => clipboard(page)).toBe("$.users[2].name");
    await page.locator("[data-row]", { hasText: '"role": "admin"' }).click({ button: "right" });
    // Keys go to the menu only once it is open and holds the focus.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("role")))
      .toBe("menuitem");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter"); // "Collapse all"
    await expect.poll(() => treeLines(page)).toEqual(["{{...}}"]);
    await page.locator("[data-row='0']").click({ button: "right" });
    await page.getByRole("menuitem", { name: "Expand to this level" }).click();
    await expect
      .poll(() => treeLines(page))
      .toEqual(["{", '"users": [Array(3)],', '"note": "grace under pressure"', "}"]);
    await page.locator("[data-row]", { hasText: '"note"' }).click();
    await page.keyboard.press("Control+c");
    await expect.poll(() => clipboard(page)).toBe("grace under pressure");
    await screenshot(page, "response-tree");
    await page.close();
  });

  test("images, broken images, binary bodies and compressed bodies", async () => {
    const page = await openWorkspace("Other answers");
    await sendTo(page, "/pixel.png");
    await expect.poll(() => view(page, "Preview").getAttribute("aria-checked")).toBe("true");
    const image = page.getByRole("img", { name: "Response image" });
    await expect.poll(() => image.evaluate((el) => (el as HTMLImageElement).naturalWidth)).toBe(1);

    await sendTo(page, "/broken.png");
    await expect.poll(() => page.getByRole("note").textContent()).toMatch(/image cannot be shown/);

    await sendTo(page, "/bytes");
    await expect.poll(() => view(page, "Hex").getAttribute("aria-checked")).toBe("true");
    await expect
      .poll(() => page.getByTestId("hex-body").textContent())
      .toMatch(/^00000000\s*00 01 02 41 ff\s*\.\.\.A\.$/);
    // Saved byte for byte, to the file chosen in the save dialog.
    const saved = join(freshDir("tessarin-saved-"), "bytes.bin");
    await headless.queueDialogs({ save: [saved] });
    await page.getByRole("button", { name: "Save response…" }).click();
    await expect
      .poll(() => existsSync(saved) && [...readFileSync(saved)])
      .toEqual([0, 1, 2, 0x41, 0xff]);

    await sendTo(page, "/zipped");
    await expect.poll(() => page.getByRole("note").textContent()).toMatch(/^Compressed with gzip/);
    await view(page, "Hex").click();
    await expect.poll(() => page.getByTestId("hex-body").textContent()).toMatch(/^000000001f 8b/);
    await page.close();
  });

  test("a large binary body is read a window at a time, never as text or whole", async () => {
    const page = await openWorkspace("Large bytes");
    const before = (await headless.served()).length;
    await sendTo(page, "/large.bin");
    expect(await view(page, "Hex").getAttribute("aria-checked")).toBe("true");
    const hex = page.getByTestId("hex-body");
    const loaded = hex.locator("[data-hex-row]:not([data-loading])");
    await expect.poll(() => loaded.first().textContent()).toMatch(/^00000000\s*00 01 02 03/);
    await hex.evaluate((el) => (el.scrollTop = el.scrollHeight));
    // The last row holds the last five bytes: 0x300000 to 0x300004, each offset modulo 251.
    const last = (LARGE_BINARY.length - 5) % 251;
    const tail = [0, 1, 2, 3, 4].map((i) => ((last + i) % 251).toString(16).padStart(2, "0"));
    await expect
      .poll(() => loaded.last().textContent())
      .toMatch(new RegExp(`^00300000\\s*${tail.join(" ")}`));
    expect(await view(page, "Raw").count()).toBe(1);

    const served = (await headless.served()).slice(before);
    const ofBody = served.filter((path) => path.startsWith("/__response/"));
    expect(ofBody.length).toBeGreaterThan(1);
    for (const path of ofBody) expect(path).toMatch(/\/(bytes\/\d+\/65536|head\/\d+)$/);
    // The rows in view at the top and at the end, not the bytes between.
    const windows = ofBody.filter((path) => path.includes("/bytes/"));
    expect(windows.length).toBeLessThanOrEqual(4);
    await page.close();
  });
});
