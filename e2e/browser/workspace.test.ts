import { execFileSync } from "node:child_process";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";

import { launchChromium, openApp, screenshot } from "../helpers/browser.ts";
import { sql } from "../helpers/database.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import {
  createProject,
  createRequest,
  fieldValues,
  jsonArea,
  send,
  status,
  urlField,
} from "../helpers/workspace.ts";
import { closedPort, startTestServer, type TestServer } from "./workspaceServer.ts";

let browser: Browser;
let headless: Headless;
let server: TestServer;

beforeAll(async () => {
  [browser, headless, server] = await Promise.all([
    launchChromium(),
    startHeadless(),
    startTestServer(),
  ]);
});
afterAll(async () => {
  await Promise.all([browser?.close(), headless?.stop(), server?.stop()]);
});

async function open(h: Headless, colorScheme: "light" | "dark" = "light"): Promise<Page> {
  const page = await openApp(browser, h, { colorScheme, viewport: { width: 1400, height: 900 } });
  await page
    .context()
    .grantPermissions(["clipboard-read", "clipboard-write"], { origin: h.origin });
  return page;
}

const requestTab = (page: Page, name: string) =>
  page.getByRole("tablist", { name: "Request" }).getByRole("tab", { name, exact: true });
const treeLines = (page: Page) =>
  page
    .locator("[data-testid=json-tree] [data-row]")
    .evaluateAll((rows) => rows.map((r) => r.textContent));

describe("request workspace", () => {
  test("create, edit, send, read, collapse, copy and save a request that survives a restart", async () => {
    const page = await open(headless);
    await createProject(page, "Workspace journey");
    await createRequest(page, "Echo", "POST");

    // A pasted URL fills the table; the field shows the same text.
    const pasted = `${server.base}/echo?a=1&b=two words&token=YQ==`;
    await urlField(page).fill(pasted);
    await expect.poll(() => urlField(page).inputValue()).toBe(pasted);
    await page.getByRole("tab", { name: "Query Params" }).click();
    await expect.poll(() => fieldValues(page, "Key")).toEqual(["a", "b", "token", ""]);

    // JSON body typed with the editor's own keys.
    await requestTab(page, "Body").click();
    await page.getByRole("radio", { name: "JSON" }).check();
    await jsonArea(page).click();
    await page.keyboard.type("{");
    await page.keyboard.press("Enter");
    await page.keyboard.type('"k');
    await page.keyboard.press("ArrowRight");
    await page.keyboard.type(": [1, 2");
    await expect.poll(() => jsonArea(page).inputValue()).toBe('{\n    "k": [1, 2]\n}');
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Tab");
    const body = '    {\n        "k": [1, 2]\n    }';
    await expect.poll(() => jsonArea(page).inputValue()).toBe(body);
    expect(
      await page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty"),
    ).toBe("true");

    await send(page);
    await expect.poll(() => status(page).textContent()).toBe("Status: 200 OK");
    expect(await page.getByTestId("response-time").textContent()).toMatch(/^Time: \d+ms$/);
    const echoed = JSON.parse(server.served.get("/echo")!) as Record<string, unknown>;
    expect(echoed).toMatchObject({
      method: "POST",
      query: { a: "1", b: "two words", token: "YQ==" },
      received: body,
    });
    // The tree is drawn once the body is read, after the status line.
    await expect.poll(() => treeLines(page)).toContain('"method": "POST",');
    expect(await treeLines(page)).toContain('"name": "Grace"');

    // Collapse the users list.
    const usersRow = page.locator("[data-row]", { hasText: '"users": [' });
    await usersRow.getByRole("button", { name: "Collapse" }).click();
    await expect.poll(() => usersRow.textContent()).toBe('"users": [Array(3)],');

    await page.getByRole("button", { name: "Copy Response" }).click();
    await expect.poll(() => page.getByText("Response copied to clipboard").count()).toBe(1);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied).toBe(JSON.stringify(echoed, null, 2));

    for (const scheme of ["light", "dark"] as const) {
      await page.emulateMedia({ colorScheme: scheme });
      await expect
        .poll(() => page.evaluate(() => document.documentElement.className))
        .toContain(scheme);
      await screenshot(page, `workspace-editor-${scheme}`);
    }

    // Ctrl+S from inside the URL field saves without typing an "s".
    await urlField(page).click();
    await page.keyboard.press("Control+s");
    await expect.poll(() => page.getByText("Request saved").count()).toBeGreaterThan(0);
    expect(await urlField(page).inputValue()).toBe(pasted);
    expect(
      await page.getByRole("button", { name: "Save Request" }).getAttribute("data-dirty"),
    ).toBe("false");
    await page.close();

    // The saved request comes back after a restart of the host.
    const home = headless.home;
    await headless.stop();
    headless = await startHeadless({ home });
    const again = await open(headless);
    // The project's tab reopens by itself, with its request selected.
    await again.getByRole("treeitem", { name: "Echo", selected: true }).waitFor();
    // Its parts are read from the database after the item shows as selected.
    await expect.poll(() => urlField(again).inputValue()).toBe(pasted);
    await expect.poll(() => again.getByRole("radio", { name: "JSON" }).isChecked()).toBe(true);
    await expect.poll(() => jsonArea(again).inputValue()).toBe(body);
    await again.getByRole("tab", { name: "Query Params" }).click();
    await expect.poll(() => fieldValues(again, "Value")).toEqual(["1", "two words", "YQ==", ""]);
    await expect.poll(() => again.getByText("Send a request to see the response").count()).toBe(1);
    await again.close();
  });

  test("failed sends show the host's text and time in place of the response, which stays reachable", async () => {
    const page = await open(headless);
    await createProject(page, "Failures");
    await createRequest(page, "Flaky", "GET");
    await urlField(page).fill(`${server.base}/first`);
    await send(page);
    await expect.poll(() => status(page).textContent()).toBe("Status: 200 OK");

    const failure = page.getByTestId("send-failure");
    for (const url of [
      `http://127.0.0.1:${await closedPort()}/gone`,
      "not a url",
      "ftp://127.0.0.1/x",
    ]) {
      await urlField(page).fill(url);
      await send(page);
      await expect.poll(() => failure.isVisible()).toBe(true);
      expect((await failure.textContent())!.length).toBeGreaterThan(
        "Could not send the request".length + 10,
      );
      expect(await page.getByTestId("failure-time").textContent()).toMatch(
        /^Failed at \d{2}:\d{2}:\d{2}/,
      );
      expect(await status(page).count()).toBe(0);
    }
    expect(await page.getByText("Error sending request").count()).toBe(1);

    await page.getByRole("button", { name: "Show previous response" }).click();
    expect(await page.getByTestId("previous-response").textContent()).toContain(
      "Previous response",
    );
    expect(await status(page).textContent()).toBe("Status: 200 OK");
    await expect.poll(() => treeLines(page)).toContain('"path": "/first",');
    await page.close();
  });

  test("markup, deep nesting and 10 MB bodies stay text or windowed rows and the page keeps answering", async () => {
    const page = await open(headless);
    await createProject(page, "Large bodies");
    await createRequest(page, "Big", "GET");

    await urlField(page).fill(`${server.base}/page.html`);
    await send(page);
    await expect
      .poll(() => page.getByTestId("text-body").textContent())
      .toBe(server.served.get("/page.html"));
    expect(
      await page.evaluate(() => (window as unknown as { __ran?: boolean }).__ran),
    ).toBeUndefined();
    expect(
      await page.locator("[data-testid=text-body] script, [data-testid=text-body] img").count(),
    ).toBe(0);

    await urlField(page).fill(`${server.base}/deep.json`);
    await send(page);
    await expect.poll(async () => (await treeLines(page))[0]).toBe("[");

    await urlField(page).fill(`${server.base}/big.json?mb=10`);
    await send(page);
    await expect
      .poll(async () => (await treeLines(page))[1], { timeout: 30_000 })
      .toMatch(/^"total": \d+,$/);
    const tree = page.getByTestId("json-tree");
    expect(await page.locator("[data-row]").count()).toBeLessThan(300);
    await tree.evaluate((el) => (el.scrollTop = el.scrollHeight));
    await expect.poll(async () => (await treeLines(page)).at(-1)).toBe("}");
    await tree.evaluate((el) => (el.scrollTop = el.scrollHeight / 2));
    await page.mouse.wheel(0, 2000);
    // Still answering clicks: collapse the root and see its summary.
    await tree.evaluate((el) => (el.scrollTop = 0));
    await expect.poll(async () => (await treeLines(page))[0]).toBe("{");
    await page.locator("[data-row='0']").getByRole("button", { name: "Collapse" }).click();
    await expect.poll(() => treeLines(page)).toEqual(["{{...}}"]);

    await urlField(page).fill(`${server.base}/big.txt`);
    await send(page);
    const text = page.getByTestId("text-body");
    await expect
      .poll(() => text.locator("div > div").count(), { timeout: 30_000 })
      .toBeGreaterThan(5);
    expect(await text.locator("div > div").count()).toBeLessThan(300);
    expect(await text.locator("b").count()).toBe(0);
    // The history keeps the first MB of it, read from the host only that far.
    const database = `${headless.home}/config/dev.orvendal.tessarin/tessarin.db`;
    const kept = () =>
      execFileSync(
        "sqlite3",
        [
          "-json",
          database,
          "SELECT body_truncated, response_body FROM history WHERE url LIKE '%/big.txt'",
        ],
        { encoding: "utf8", maxBuffer: 8 << 20 },
      ).trim() || "[]";
    await expect
      .poll(() => JSON.parse(kept()) as unknown, { timeout: 30_000 })
      .toEqual([
        { body_truncated: 1, response_body: server.served.get("/big.txt")?.slice(0, 1 << 20) },
      ]);
    await page.close();
  });

  test("a 5 MB body pasted into the JSON editor is kept whole, saved and sent", async () => {
    const page = await open(headless);
    await createProject(page, "Big body");
    await createRequest(page, "Upload", "PUT");
    await urlField(page).fill(`${server.base}/upload`);
    await page.getByRole("radio", { name: "JSON" }).check();
    const big = JSON.stringify({ blob: "x".repeat(5 * 1024 * 1024) });
    await page.evaluate((text) => navigator.clipboard.writeText(text), big);
    await jsonArea(page).click();
    await page.keyboard.press("Control+v");
    await expect
      .poll(() => page.getByText(/Large body \(5\.0 MB\), shown read-only/).count())
      .toBe(1);
    // The page still answers: switch tabs and back.
    await page.getByRole("tab", { name: "Query Params" }).click();
    await requestTab(page, "Body").click();

    await page.keyboard.press("Control+s");
    await expect
      .poll(() => page.getByText("Request saved").count(), { timeout: 30_000 })
      .toBeGreaterThan(0);
    const saved = await sql(
      headless,
      "SELECT length(raw_data) AS n FROM request_body rb JOIN requests r ON r.id = rb.request_id WHERE r.name = $1",
      ["Upload"],
    );
    expect(saved).toEqual([{ n: big.length }]);

    await send(page);
    await expect.poll(() => status(page).textContent()).toBe("Status: 200 OK");
    expect((JSON.parse(server.served.get("/upload")!) as { received: string }).received).toBe(big);
    await page.close();
  });
});
