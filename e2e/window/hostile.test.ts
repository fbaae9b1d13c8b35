import { writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";

import { useAppWindow } from "../helpers/fixtures.ts";
import { freshDir } from "../helpers/paths.ts";

// What only WebKitGTK decides, in the real app: the content security policy of the app's own
// document, navigations and frames away from the private origin, and frames reaching the bridge.
const app = useAppWindow();
let server: Server;
let base: string;
const hits: string[] = [];
// Content that tells the app's page whenever it gets to run in a frame.
const FRAMED = "<script>parent.postMessage('framed', '*')</script>";
const localFile = join(freshDir(), "framed.html");

beforeAll(async () => {
  server = createServer((req, res) => {
    hits.push(req.url ?? "");
    res.writeHead(200, {
      "content-type": req.url?.endsWith(".js") ? "text/javascript" : "text/html",
    });
    res.end(req.url?.endsWith(".js") ? "window.__hostile = 'ran';" : FRAMED);
  });
  writeFileSync(localFile, FRAMED);
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
  // The page is the app's own, ready and holding the bridge.
  await app.session.waitFor(() => app.session.execute<boolean>("return !!window.__BRIDGE__"));
});
afterAll(async () => {
  await new Promise((resolve) => server?.close(resolve));
});

/** A refusal leaves nothing to wait for: give a navigation this long to happen if it could. */
const GRACE_MS = 1500;

async function stillTheApp(): Promise<void> {
  expect(await app.session.url()).toMatch(/^tessarin:\/\/localhost\//);
  expect(
    await app.session.executeAsync<string>(
      "const done = arguments[0]; window.__BRIDGE__.invoke('greet', {name: 'x'}).then(done, (e) => done('error ' + e));",
    ),
  ).toBe("Hello, x! You've been greeted from Tessarin!");
  expect(await app.session.execute("return window.__marker")).toBe("kept");
}

describe("the app's document in WebKitGTK", () => {
  test("a script from a loopback server, or written inline, does not run", async () => {
    const outcome = await app.session.executeAsync<string>(
      `const [src, done] = arguments;
       const s = document.createElement("script");
       s.src = src;
       s.onload = () => done("ran");
       s.onerror = () => done("refused");
       document.head.appendChild(s);`,
      [`${base}/evil.js`],
    );
    expect(outcome).toBe("refused");
    const inline = await app.session.executeAsync<unknown>(
      `const done = arguments[0];
       const s = document.createElement("script");
       s.textContent = "window.__inline = 'ran'";
       document.head.appendChild(s);
       setTimeout(() => done(window.__inline ?? null), 200);`,
    );
    expect(inline).toBeNull();
    expect(await app.session.execute("return window.__hostile ?? null")).toBeNull();
    expect(hits.filter((h) => h.endsWith(".js"))).toEqual([]);
  });

  const targets = (b: string) => [
    { name: "http", url: `${b}/page.html` },
    { name: "file", url: `file://${localFile}` },
    { name: "data", url: `data:text/html,${FRAMED}` },
    { name: "javascript", url: "javascript:parent.postMessage('framed', '*');''" },
    { name: "blob", url: "blob" },
  ];

  test.each(targets("BASE"))("the page moved to a $name address stays the app", async ({ url }) => {
    await app.session.execute("window.__marker = 'kept'");
    hits.length = 0;
    await app.session.execute(
      `const [url] = arguments;
       const target = url === "blob"
         ? URL.createObjectURL(new Blob(["<p>blob</p>"], { type: "text/html" }))
         : url;
       setTimeout(() => { window.location.href = target; }, 0);`,
      [url.replace("BASE", base)],
    );
    await new Promise((resolve) => setTimeout(resolve, GRACE_MS));
    await stillTheApp();
    expect(hits).toEqual([]);
  });

  test.each(targets("BASE"))("an iframe of a $name address is refused", async ({ url }) => {
    await app.session.execute("window.__marker = 'kept'");
    hits.length = 0;
    const messages = await app.session.executeAsync<string[]>(
      `const [url, framed, grace, done] = arguments;
       const messages = [];
       const listen = (event) => messages.push(String(event.data));
       window.addEventListener("message", listen);
       const frame = document.createElement("iframe");
       frame.src = url === "blob"
         ? URL.createObjectURL(new Blob([framed], { type: "text/html" }))
         : url;
       document.body.appendChild(frame);
       setTimeout(() => {
         window.removeEventListener("message", listen);
         frame.remove();
         done(messages);
       }, grace);`,
      [url.replace("BASE", base), FRAMED, GRACE_MS],
    );
    // Nothing of the frame's content ever ran, and nothing was fetched for it.
    expect(messages).toEqual([]);
    expect(hits).toEqual([]);
    await stillTheApp();
  });

  test("no frame but the top document reaches the bridge", async () => {
    await app.session.execute("window.__marker = 'kept'");
    const frames = await app.session.executeAsync<{ ownBridge: unknown; reply: unknown }>(
      `const [grace, done] = arguments;
       const own = document.createElement("iframe");
       own.src = "/index.html";
       const blank = document.createElement("iframe");
       document.body.append(own, blank);
       setTimeout(async () => {
         const ownBridge = (() => { try { return !!own.contentWindow.__BRIDGE__; } catch { return "foreign"; } })();
         // The channel itself answers nothing without the window's key.
         const channel = blank.contentWindow.webkit?.messageHandlers?.tessarin;
         const reply = channel
           ? await Promise.race([
               channel.postMessage(JSON.stringify({ cmd: "greet", args: { name: "frame" } })),
               new Promise((r) => setTimeout(() => r("no answer"), grace)),
             ])
           : "no channel";
         own.remove(); blank.remove();
         done({ ownBridge, reply });
       }, grace);`,
      [GRACE_MS],
    );
    // A refused message gets no answer: its promise stays pending or is released empty.
    expect(frames.ownBridge).toBe(false);
    expect(["no answer", null]).toContainEqual(frames.reply);
    await stillTheApp();
  });
});
