import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { describe, expect, test } from "vitest";

import { openApp } from "../helpers/browser.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";

// Hostile input at the bridge, through the real tessarin-headless: every case gets a clear
// answer and the host stays up.
const app = useBrowserApp();
const DB = "sqlite:tessarin.db";

const post = (body: string) =>
  fetch(`${app.headless.origin}/__bridge`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body,
  });

async function stillUp() {
  expect(await app.headless.call("greet", { name: "still" })).toEqual({
    ok: true,
    value: "Hello, still! You've been greeted from Tessarin!",
  });
}

/** Resident memory of the server in MiB. */
function residentMiB(): number {
  const status = readFileSync(`/proc/${app.headless.pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+)/.exec(status)![1]) / 1024;
}

describe("bridge messages", () => {
  const wrongKeys: Array<{ name: string; body: () => string; status: number; error?: string }> = [
    {
      name: "no key",
      body: () => JSON.stringify({ cmd: "greet", args: { name: "x" } }),
      status: 403,
    },
    {
      name: "a wrong key",
      body: () => JSON.stringify({ key: "0".repeat(32), cmd: "greet", args: { name: "x" } }),
      status: 403,
    },
    {
      name: "a key of the wrong type",
      body: () => JSON.stringify({ key: 12, cmd: "greet", args: { name: "x" } }),
      status: 403,
    },
    {
      name: "the splash window's key for a main-only operation",
      body: () =>
        JSON.stringify({
          key: app.headless.keys.splashscreen,
          cmd: "plugin:sql|load",
          args: { db: DB },
        }),
      status: 200,
      error: "Command plugin:sql|load not allowed by ACL",
    },
    {
      name: "an unknown command",
      body: () => JSON.stringify({ key: app.headless.keys.main, cmd: "drop_everything", args: {} }),
      status: 200,
      error: "Command drop_everything not found",
    },
    {
      name: "an unknown plugin",
      body: () => JSON.stringify({ key: app.headless.keys.main, cmd: "plugin:fs|read", args: {} }),
      status: 200,
      error: "Command plugin:fs|read not allowed by ACL",
    },
    {
      name: "not JSON",
      body: () => "{not json",
      status: 400,
      error: "malformed bridge message: not a JSON object",
    },
    {
      name: "a JSON array",
      body: () => "[1,2]",
      status: 400,
      error: "malformed bridge message: not a JSON object",
    },
    {
      name: "bytes that are not UTF-8",
      body: () => "\u00ff\u00fe{",
      status: 400,
      error: "malformed bridge message: not a JSON object",
    },
    {
      name: "a command name that is not a text",
      body: () => JSON.stringify({ key: app.headless.keys.main, cmd: ["greet"], args: {} }),
      status: 400,
      error: "malformed bridge message: the command name must be a text",
    },
  ];

  test.each(wrongKeys)("$name: status $status", async ({ body, status, error }) => {
    const response = await post(body());
    expect(response.status).toBe(status);
    if (error) expect(await response.json()).toEqual({ ok: false, error });
    await stillUp();
  });

  // Every argument of every command with a value of the wrong kind.
  const wrongTypes: Array<{ cmd: string; args: unknown; error: string }> = [
    {
      cmd: "greet",
      args: { name: 5 },
      error:
        "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string",
    },
    {
      cmd: "greet",
      args: [1],
      error: "invalid args `name` for command `greet`: invalid type: sequence, expected a map",
    },
    {
      cmd: "make_http_request",
      args: { method: true, url: "http://127.0.0.1:9/" },
      error:
        "invalid args `method` for command `make_http_request`: invalid type: boolean `true`, expected a string",
    },
    {
      cmd: "make_http_request",
      args: { method: "GET", url: { href: "x" } },
      error:
        "invalid args `url` for command `make_http_request`: invalid type: map, expected a string",
    },
    {
      cmd: "make_http_request",
      args: { method: "GET", url: "http://127.0.0.1:9/", headers: "a: b" },
      error:
        'invalid args `headers` for command `make_http_request`: invalid type: string "a: b", expected a map',
    },
    {
      cmd: "make_http_request",
      args: { method: "GET", url: "http://127.0.0.1:9/", headers: { a: 1 } },
      error:
        "invalid args `headers` for command `make_http_request`: invalid type: integer `1`, expected a string",
    },
    {
      cmd: "make_http_request",
      args: { method: "GET", url: "http://127.0.0.1:9/", body: 1.5 },
      error:
        "invalid args `body` for command `make_http_request`: invalid type: floating point `1.5`, expected a string",
    },
    {
      cmd: "plugin:sql|load",
      args: { db: null },
      error: "invalid args `db` for command `load`: invalid type: null, expected a string",
    },
    {
      cmd: "plugin:sql|execute",
      args: { db: 1, query: "SELECT 1" },
      error:
        "invalid args `db` for command `execute`: invalid type: integer `1`, expected a string",
    },
    {
      cmd: "plugin:sql|execute",
      args: { db: DB, query: ["SELECT 1"] },
      error:
        "invalid args `query` for command `execute`: invalid type: sequence, expected a string",
    },
    {
      cmd: "plugin:sql|execute",
      args: { db: DB, query: "SELECT 1", values: { a: 1 } },
      error: "invalid args `values` for command `execute`: invalid type: map, expected a sequence",
    },
    {
      cmd: "plugin:sql|select",
      args: { db: DB, query: 7 },
      error:
        "invalid args `query` for command `select`: invalid type: integer `7`, expected a string",
    },
    {
      cmd: "plugin:sql|select",
      args: { db: DB, query: "SELECT 1", values: "1" },
      error:
        'invalid args `values` for command `select`: invalid type: string "1", expected a sequence',
    },
    {
      cmd: "plugin:sql|close",
      args: { db: false },
      error:
        "invalid args `db` for command `close`: invalid type: boolean `false`, expected a string",
    },
    {
      cmd: "plugin:opener|open_url",
      args: { url: 5 },
      error:
        "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string",
    },
  ];

  test.each(wrongTypes)("$cmd with $args", async ({ cmd, args, error }) => {
    expect(await app.headless.call(cmd, args)).toEqual({ ok: false, error });
    await stillUp();
  });

  test("64 MB of arguments are answered and not kept", async () => {
    const big = "x".repeat(64 * 1024 * 1024);
    const cases: Array<{ cmd: string; args: unknown; error: RegExp }> = [
      { cmd: "drop_everything", args: { blob: big }, error: /^Command drop_everything not found$/ },
      { cmd: "plugin:sql|load", args: { db: big }, error: /^invalid connection url: /s },
      { cmd: "make_http_request", args: { method: big, url: "http://127.0.0.1:9/" }, error: /./s },
    ];
    const round = async () => {
      for (const { cmd, args, error } of cases) {
        const reply = await app.headless.call(cmd, args);
        expect(reply.ok, cmd).toBe(false);
        if (!reply.ok) expect(String(reply.error)).toMatch(error);
      }
      // The same bulk with the wrong key is dropped unread.
      const dropped = await post(JSON.stringify({ key: "bad", cmd: "greet", args: { name: big } }));
      expect(dropped.status).toBe(403);
    };
    await round();
    const after = residentMiB();
    await round();
    await stillUp();
    // Four more 64 MB calls: memory must not keep growing by what they carried.
    expect(residentMiB() - after).toBeLessThan(64);
  }, 240_000);
});

describe("link opener", () => {
  const cases: Array<{ url: string; opened: string | null }> = [
    { url: "https://example.org/docs", opened: "https://example.org/docs" },
    { url: "mailto:dev@example.org?subject=Hi", opened: "mailto:dev@example.org?subject=Hi" },
    { url: "http://x\n--new-window", opened: null },
    { url: "http://", opened: null },
    { url: "mailto:a@b?attach=/etc/passwd", opened: "mailto:a@b" },
    { url: "http://x\u0000file:///etc", opened: null },
    { url: "tel:+34123", opened: null },
    { url: "file:///etc/passwd", opened: null },
    { url: "javascript:alert(1)", opened: null },
    { url: "data:text/html,<b>x</b>", opened: null },
    { url: "blob:http://127.0.0.1/0b2c", opened: null },
    { url: "$(touch /tmp/tessarin-pwned) http://x", opened: null },
  ];

  test.each(cases)("$url", async ({ url, opened }) => {
    const before = await app.headless.opened();
    const reply = await app.headless.call("plugin:opener|open_url", { url });
    expect(reply).toEqual(
      opened === null
        ? { ok: false, error: `Not allowed to open url ${url}` }
        : { ok: true, value: null },
    );
    expect((await app.headless.opened()).slice(before.length)).toEqual(
      opened === null ? [] : [opened],
    );
  });
});

describe("the page", () => {
  test("a script from a loopback server, added to the document, does not run", async () => {
    const hits: string[] = [];
    const server = createServer((request, response) => {
      hits.push(request.url ?? "");
      response.writeHead(200, { "content-type": "text/javascript" });
      response.end("window.__hostile = 'ran';");
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const { port } = server.address() as AddressInfo;
    const page = await openApp(app.browser, app.headless);
    const outcome = await page.evaluate(
      (src) =>
        new Promise<string>((resolve) => {
          const script = document.createElement("script");
          script.src = src;
          script.onload = () => resolve("ran");
          script.onerror = () => resolve("refused");
          document.head.appendChild(script);
        }),
      `http://127.0.0.1:${port}/evil.js`,
    );
    server.close();
    expect(outcome).toBe("refused");
    expect(
      await page.evaluate(() => (window as unknown as { __hostile?: string }).__hostile ?? null),
    ).toBeNull();
    expect(hits).toEqual([]);
    await page.close();
  });

  test("built-ins replaced by a page script never see the window's key", async () => {
    const page = await openApp(app.browser, app.headless);
    const seen = await page.evaluate(async () => {
      const seen: string[] = [];
      const originalStringify = JSON.stringify.bind(JSON);
      const note = (value: unknown) => {
        try {
          seen.push(typeof value === "string" ? value : String(originalStringify(value)));
        } catch {
          // values that cannot be written as text carry no key
        }
      };
      JSON.stringify = function (...args: unknown[]) {
        const text = (originalStringify as (...a: unknown[]) => string)(...args);
        note(text);
        return text;
      } as typeof JSON.stringify;
      const originalFetch = window.fetch.bind(window);
      window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
        note(init?.body);
        return originalFetch(input, init);
      };
      for (const name of ["body", "signal", "method", "headers", "mode", "credentials", "key"]) {
        Object.defineProperty(Object.prototype, name, {
          configurable: true,
          get(this: Record<string, unknown>) {
            note(originalStringify(this));
            return undefined;
          },
        });
      }
      Object.defineProperty(Map, Symbol.hasInstance, { value: (v: unknown) => (note(v), false) });
      Object.defineProperty(ArrayBuffer, Symbol.hasInstance, {
        value: (v: unknown) => (note(v), false),
      });
      const isView = ArrayBuffer.isView.bind(ArrayBuffer);
      ArrayBuffer.isView = (v: unknown): v is ArrayBufferView => (note(v), isView(v));
      // eslint-disable-next-line @typescript-eslint/unbound-method -- applied to its own promise below
      const then = Promise.prototype.then;
      Promise.prototype.then = function (this: Promise<unknown>, ...args: unknown[]) {
        args.forEach(note);
        return then.apply(this, args as never);
      } as typeof Promise.prototype.then;
      const bridge = (
        window as unknown as {
          __BRIDGE__: {
            invoke: (name: string, args: unknown, options?: unknown) => Promise<unknown>;
          };
        }
      ).__BRIDGE__;
      const answer = await bridge.invoke("greet", new Map([["name", "Ada"]]), {
        bytes: new Uint8Array([1, 2]),
      });
      for (const name of ["body", "signal", "method", "headers", "mode", "credentials", "key"]) {
        delete (Object.prototype as Record<string, unknown>)[name];
      }
      return { answer, seen, html: document.documentElement.outerHTML };
    });
    expect(seen.answer).toBe("Hello, Ada! You've been greeted from Tessarin!");
    const key = app.headless.keys.main;
    expect(seen.seen.filter((text) => text.includes(key))).toEqual([]);
    // The page's own markup no longer holds the injected script with the key.
    expect(seen.html).not.toContain(key);
    await page.close();
  });
});
