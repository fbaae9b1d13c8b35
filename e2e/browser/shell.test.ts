import { createServer, request, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp } from "../helpers/browser.ts";

const app = useBrowserApp();

type BridgeWindow = { __BRIDGE__: { invoke: (n: string, a: unknown) => Promise<unknown> } };

const invoke = (page: Page, cmd: string, args: unknown = {}) =>
  page.evaluate(
    ([c, a]) =>
      (window as unknown as BridgeWindow).__BRIDGE__.invoke(c, a).then(
        (value) => ({ value }),
        (error: unknown) => ({ error }),
      ),
    [cmd, args] as const,
  );

describe("tessarin-headless", () => {
  test("serves the document with the right types and records window operations", async () => {
    const get = (path: string) => fetch(app.headless.origin + path);
    const index = await get("/");
    expect(index.headers.get("content-type")).toBe("text/html");
    expect(index.headers.get("access-control-allow-origin")).toBe(app.headless.origin);
    expect(await index.text()).toContain('<div id="root"></div>');
    const logo = await get("/logo_tessarin.png");
    expect(logo.headers.get("content-type")).toBe("image/png");
    expect((await logo.arrayBuffer()).byteLength).toBeGreaterThan(1000);
    expect((await get("/no/such/page")).headers.get("content-type")).toBe("text/html");

    expect(await app.headless.windows()).toEqual({
      main: { visible: false, focused: false },
      splashscreen: { visible: true },
    });
  });

  test("drops calls without a window key and never lets the body pick the window", async () => {
    const post = (body: unknown) =>
      fetch(`${app.headless.origin}/__bridge`, { method: "POST", body: JSON.stringify(body) });
    expect((await post({ key: "nope", cmd: "greet", args: { name: "x" } })).status).toBe(403);
    expect((await post({ cmd: "greet", args: { name: "x" } })).status).toBe(403);
    expect(
      await app.headless.call("plugin:sql|load", { db: "sqlite:tessarin.db" }, "splashscreen"),
    ).toEqual({
      ok: false,
      error: "Command plugin:sql|load not allowed by ACL",
    });
    const malformed = await fetch(`${app.headless.origin}/__bridge`, { method: "POST", body: "{" });
    expect(malformed.status).toBe(400);
  });

  test("answers only its own host names, and plugins only to callers of its own origin", async () => {
    const { port } = new URL(app.headless.origin);
    // node:http lets a test name any Host, as a page of a rebound name would.
    const send = (path: string, headers: Record<string, string>, body?: string) =>
      new Promise<{ status: number; text: string }>((resolve, reject) => {
        const outgoing = request(
          { host: "127.0.0.1", port, path, method: body ? "POST" : "GET", headers },
          (incoming) => {
            let text = "";
            incoming.setEncoding("utf8");
            incoming.on("data", (chunk: string) => (text += chunk));
            incoming.on("end", () => resolve({ status: incoming.statusCode ?? 0, text }));
          },
        );
        outgoing.on("error", reject);
        outgoing.end(body);
      });
    const mainKey = app.headless.keys.main;
    for (const host of [`rebound.example:${port}`, "127.0.0.1", `127.0.0.1:${Number(port) + 1}`]) {
      const page = await send("/", { host });
      expect(page.status, host).toBe(421);
      expect(page.text).not.toContain(mainKey);
    }
    const page = await send("/", { host: `localhost:${port}` });
    expect(page.status).toBe(200);
    expect(page.text).toContain(mainKey);

    const load = JSON.stringify({ key: mainKey, cmd: "plugin:sql|select", args: {} });
    const denied = { ok: false, error: "Command plugin:sql|select not allowed by ACL" };
    for (const origin of [undefined, "http://rebound.example", "null"]) {
      const headers: Record<string, string> = { host: `127.0.0.1:${port}` };
      if (origin) headers.origin = origin;
      const reply = await send("/__bridge", headers, load);
      expect(JSON.parse(reply.text), String(origin)).toEqual(denied);
    }
    const local = await send(
      "/__bridge",
      { host: `localhost:${port}`, origin: `http://localhost:${port}` },
      load,
    );
    // Past the permission check: the operation itself answers.
    expect(JSON.parse(local.text)).toEqual({
      ok: false,
      error: "invalid args `db` for command `select`: command select missing required key db",
    });
  });

  test("a page reaches the commands through window.__BRIDGE__", async () => {
    const page = await openApp(app.browser, app.headless);
    expect(await invoke(page, "greet", { name: "Ada" })).toEqual({
      value: "Hello, Ada! You've been greeted from Tessarin!",
    });
    expect(await invoke(page, "Greet", { name: "Ada" })).toEqual({
      error: "Command Greet not found",
    });
    expect(await invoke(page, "greet", {})).toEqual({
      error: "invalid args `name` for command `greet`: command greet missing required key name",
    });
    // Maps travel as objects.
    expect(
      await page.evaluate(() =>
        (window as unknown as BridgeWindow).__BRIDGE__.invoke("greet", new Map([["name", "Map"]])),
      ),
    ).toBe("Hello, Map! You've been greeted from Tessarin!");
    await page.close();
  });

  test("close_splashscreen shows and focuses main and closes the splash, twice harmlessly", async () => {
    const page = await openApp(app.browser, app.headless);
    await expect
      .poll(() => app.headless.windows())
      .toEqual({
        main: { visible: true, focused: true },
        splashscreen: null,
      });
    expect(await invoke(page, "close_splashscreen")).toEqual({ value: null });
    expect(await app.headless.windows()).toEqual({
      main: { visible: true, focused: true },
      splashscreen: null,
    });
    await page.close();
  });

  test("make_http_request from a page answers the HttpResponse with its members in order", async () => {
    const server: Server = createServer((request, response) => {
      response.writeHead(201, {
        "content-type": "application/json; charset=utf-8",
        "x-probe": "yes",
      });
      response.end(JSON.stringify({ method: request.method, accept: request.headers.accept }));
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address() as AddressInfo;
    const page = await openApp(app.browser, app.headless);
    const reply = (await invoke(page, "make_http_request", {
      method: "post",
      url: `http://127.0.0.1:${port}/things`,
      headers: {},
      body: "{}",
    })) as { value: Record<string, unknown> };
    server.close();
    // The first five members keep their order; later ones are appended after them.
    expect(Object.keys(reply.value).slice(0, 5)).toEqual([
      "status",
      "status_text",
      "headers",
      "body",
      "time_ms",
    ]);
    expect(reply.value.status).toBe(201);
    expect(reply.value.status_text).toBe("Created");
    expect((reply.value.headers as Record<string, string>)["x-probe"]).toBe("yes");
    expect(JSON.parse(reply.value.body as string)).toEqual({ method: "POST", accept: "*/*" });
    expect(Number.isInteger(reply.value.time_ms)).toBe(true);
    expect(
      await invoke(page, "make_http_request", { method: "GET", url: "ftp://127.0.0.1/x" }),
    ).toEqual({
      error: "builder error for url (ftp://127.0.0.1/x)",
    });
    await page.close();
  });

  test("a page loads the database and reads the settings rows", async () => {
    const page = await openApp(app.browser, app.headless);
    expect(await invoke(page, "plugin:sql|load", { db: "sqlite:tessarin.db" })).toEqual({
      value: "sqlite:tessarin.db",
    });
    const rows = (await invoke(page, "plugin:sql|select", {
      db: "sqlite:tessarin.db",
      query: "SELECT key, value FROM settings ORDER BY key",
      values: [],
    })) as { value: Array<{ key: string; value: string }> };
    expect(rows.value.map((row) => row.key)).toEqual(
      expect.arrayContaining(["theme", "language", "editor_font_size"]),
    );
    await page.close();
  });
});

describe("link interceptor", () => {
  const cases: Array<{
    name: string;
    href: string;
    target?: string;
    click: { button?: "left" | "right" | "middle"; modifiers?: Array<"Alt" | "Control" | "Shift"> };
    opened: boolean;
  }> = [
    {
      name: "a _blank web link",
      href: "https://example.org/docs",
      target: "_blank",
      click: {},
      opened: true,
    },
    {
      name: "a mail link with Ctrl",
      href: "mailto:dev@example.org",
      click: { modifiers: ["Control"] },
      opened: true,
    },
    {
      name: "Alt held",
      href: "https://example.org/alt",
      target: "_blank",
      click: { modifiers: ["Alt"] },
      opened: false,
    },
    {
      name: "the secondary button",
      href: "https://example.org/right",
      target: "_blank",
      click: { button: "right" },
      opened: false,
    },
    {
      name: "the middle button",
      href: "https://example.org/middle",
      target: "_blank",
      click: { button: "middle" },
      opened: false,
    },
    {
      name: "a javascript: link",
      href: "javascript:void(0)",
      target: "_blank",
      click: {},
      opened: false,
    },
    {
      name: "a file: link",
      href: "file:///etc/hostname",
      target: "_blank",
      click: {},
      opened: false,
    },
    { name: "a same-window web link", href: "#stay", click: {}, opened: false },
  ];

  test.each(cases)("$name: opened=$opened", async ({ href, target, click, opened }) => {
    const page = await openApp(app.browser, app.headless);
    const before = (await app.headless.opened()).length;
    await page.evaluate(
      ([h, t]) => {
        const a = document.createElement("a");
        a.id = "probe";
        a.href = h!;
        if (t) a.target = t;
        a.textContent = "probe link";
        a.style.cssText = "position:fixed;top:10px;left:10px;z-index:99999;background:#fff";
        document.body.appendChild(a);
      },
      [href, target] as const,
    );
    const url = page.url();
    await page.click("#probe", click);
    await page.waitForTimeout(300);
    const after = await app.headless.opened();
    expect(after.length - before).toBe(opened ? 1 : 0);
    if (opened) expect(after.at(-1)).toBe(new URL(href).href);
    expect(page.url().replace(/#.*$/, "")).toBe(url.replace(/#.*$/, ""));
    // Intercepted links open nothing inside the app.
    if (opened) expect(page.context().pages()).toHaveLength(1);
    await page.close();
  });
});
