// Response tree figures in Debian's Chromium through tessarin-headless:
//  - time from the response's arrival in the page (the bridge call resolving) to
//    the first paint of the tree, for 1 MB and 10 MB JSON bodies;
//  - the longest main-thread task while scrolling the 10 MB tree.
// Reference on the same body in the same page: the browser's own JSON.parse.
// Usage: node bench/ui/tree-bench.mjs <build-dir> [rounds]
// BENCH_DEBUG=1 logs each long task; BENCH_PROFILE=1 adds a CPU profile of the
// 10 MB first paint and a timeline summary of the wheel scrolling.
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { startHeadless } from "./headless.mjs";

const require = createRequire(new URL("../../e2e/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const build = resolve(process.argv[2] ?? "build");
const rounds = Number(process.argv[3] ?? "3");

function bigJson(mb) {
  const users = [];
  const count = Math.ceil((mb * 1024 * 1024) / 150);
  for (let i = 0; i < count; i++) {
    users.push({
      id: i,
      name: `user ${i}`,
      email: `u${i}@example.test`,
      active: i % 2 === 0,
      score: i / 4,
      tags: ["a", "b"],
      manager: null,
    });
  }
  return JSON.stringify({ total: count, users });
}

const bodies = { "/1mb.json": bigJson(1), "/10mb.json": bigJson(10) };

async function startServer() {
  const server = createServer((req, res) => {
    const body = bodies[new URL(req.url, "http://x").pathname] ?? "{}";
    res.writeHead(200, { "content-type": "application/json" });
    res.end(body);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { server, base: `http://127.0.0.1:${server.address().port}` };
}

// In the page. The bridge object is frozen, so the response's arrival is taken
// where the bridge's own fetch hands the answer over (Response.json resolving);
// the first paint of the tree from a mutation observer plus the next frame.
const HOOK = () => {
  const json = Response.prototype.json;
  Response.prototype.json = function () {
    const answer = json.call(this);
    if (this.url.endsWith("/__bridge")) answer.then(() => (window.__arrived = performance.now()));
    return answer;
  };
};

const WATCH = () => {
  window.__bench = { painted: 0 };
  const seen = () => document.querySelector("[data-testid=json-tree] [data-row]");
  const observer = new MutationObserver(() => {
    if (!seen()) return;
    observer.disconnect();
    const arrived = window.__arrived;
    requestAnimationFrame(() =>
      setTimeout(() => (window.__bench = { painted: performance.now(), arrived }), 0),
    );
  });
  observer.observe(document.body, { childList: true, subtree: true });
};

async function newRequest(page, name, url) {
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill(name);
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await page.getByRole("dialog").waitFor({ state: "detached" });
  await page.getByText("Send a request to see the response").waitFor();
  await page.getByRole("textbox", { name: "Request URL" }).fill(url);
}

async function firstPaint(page, url, name) {
  await newRequest(page, name, url);
  await page.evaluate(WATCH);
  let cdp = null;
  if (process.env.BENCH_PROFILE && url.endsWith("10mb.json")) {
    cdp = await page.context().newCDPSession(page);
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
  }
  await page.getByRole("button", { name: "Send", exact: true }).click();
  await page
    .waitForFunction(() => window.__bench.painted > 0, null, { timeout: 120_000 })
    .catch(async (e) => {
      console.error(
        await page.evaluate(() =>
          JSON.stringify({
            b: window.__bench,
            d: Object.getOwnPropertyDescriptor(window.__BRIDGE__, "invoke"),
            f: Object.isFrozen(window.__BRIDGE__),
          }),
        ),
      );
      throw e;
    });
  if (cdp) {
    const { profile } = await cdp.send("Profiler.stop");
    const self = new Map();
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const dt = profile.timeDeltas;
    profile.samples.forEach((id, i) => {
      const n = byId.get(id);
      const key = `${n.callFrame.functionName || "(anon)"} ${n.callFrame.url.split("/").pop()}:${n.callFrame.lineNumber}`;
      self.set(key, (self.get(key) ?? 0) + (dt[i] ?? 0) / 1000);
    });
    console.error(
      [...self]
        .sort((a, b) => b[1] - a[1])
        .slice(0, 15)
        .map(([k, v]) => `${v.toFixed(0)}ms ${k}`)
        .join("\n"),
    );
  }
  return page.evaluate(() => window.__bench.painted - window.__bench.arrived);
}

async function parseReference(page, url) {
  return page.evaluate(async (u) => {
    const text = await window.__BRIDGE__
      .invoke("make_http_request", { method: "GET", url: u, headers: {}, body: null })
      .then((r) => r.body);
    const t = performance.now();
    JSON.parse(text);
    return performance.now() - t;
  }, url);
}

async function longestScrollTask(page) {
  const tree = page.getByTestId("json-tree");
  const box = await tree.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.evaluate(() => {
    window.__tasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__tasks.push(e.duration);
      if (globalThis.__debug)
        for (const e of list.getEntries())
          console.log(
            `longtask ${e.duration.toFixed(0)} at ${e.startTime.toFixed(0)} phase ${window.__phase}`,
          );
    }).observe({ type: "longtask" });
  });
  await page.evaluate(() => (window.__phase = "wheel down"));
  let cdp = null;
  if (process.env.BENCH_PROFILE) {
    cdp = await page.context().newCDPSession(page);
    await cdp.send("Tracing.start", {
      categories: "devtools.timeline,disabled-by-default-devtools.timeline",
      transferMode: "ReturnAsStream",
    });
  }
  for (let i = 0; i < 60; i++) {
    await page.mouse.wheel(0, 1200);
    await page.waitForTimeout(16);
  }
  if (cdp) {
    const done = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
    await cdp.send("Tracing.end");
    const { stream } = await done;
    let data = "";
    for (;;) {
      const chunk = await cdp.send("IO.read", { handle: stream });
      data += chunk.data;
      if (chunk.eof) break;
    }
    const events = JSON.parse(data).traceEvents ?? JSON.parse(data);
    const totals = new Map();
    for (const e of events)
      if (e.ph === "X" && e.dur) totals.set(e.name, (totals.get(e.name) ?? 0) + e.dur / 1000);
    console.error(
      [...totals]
        .sort((a, b) => b[1] - a[1])
        .slice(0, 20)
        .map(([k, v]) => `${v.toFixed(0)}ms ${k}`)
        .join("\n"),
    );
  }
  await page.evaluate(() => (window.__phase = "jumps"));
  for (const f of [0.25, 0.5, 0.75, 1, 0.1]) {
    await tree.evaluate((el, frac) => (el.scrollTop = el.scrollHeight * frac), f);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
  }
  await page.evaluate(() => (window.__phase = "wheel up"));
  for (let i = 0; i < 30; i++) {
    await page.mouse.wheel(0, -2400);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(200);
  await page.evaluate(() => (window.__phase = "after scrolling"));
  return page.evaluate(() => (window.__tasks.length ? Math.max(...window.__tasks) : 0));
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;

const home = mkdtempSync(join(tmpdir(), "tessarin-bench-ui-"));
const { server, base } = await startServer();
const host = await startHeadless(build, home);
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on("crash", () => console.error("page crashed"));
  await page.addInitScript(HOOK);
  if (process.env.BENCH_DEBUG) {
    await page.addInitScript(() => (globalThis.__debug = true));
    page.on("console", (m) => console.error("page:", m.text()));
  }
  await page.goto(`${host.origin}/index.html`);
  await page.getByText("New project", { exact: true }).click();
  await page.getByPlaceholder("My Awesome API").fill("Bench");
  await page.getByRole("button", { name: "Create Project" }).click();
  await page.getByRole("button", { name: "Bench", exact: true }).click();

  console.log(
    "UI response tree (Chromium, tessarin-headless); reference: JSON.parse of the same body in the page",
  );
  const results = [];
  let longest = 0;
  for (const [label, path] of [
    ["1 MB", "/1mb.json"],
    ["10 MB", "/10mb.json"],
  ]) {
    const paints = [];
    for (let r = 0; r < rounds; r++) {
      paints.push(await firstPaint(page, base + path, `${label} ${r}`));
      if (label === "10 MB" && r === 0) {
        await page.waitForTimeout(1000);
        longest = await longestScrollTask(page);
      }
    }
    results.push({ label, path, paints });
  }
  for (const { label, path, paints } of results) {
    const parses = [];
    for (let r = 0; r < rounds; r++) parses.push(await parseReference(page, base + path));
    const p = median(paints);
    const ref = median(parses);
    console.log(
      `  arrival to first paint, ${label.padEnd(5)}: ${ms(p).padStart(8)} (runs ${paints.map(ms).join(", ")}); ` +
        `JSON.parse ${ms(ref)}; ratio ${(p / ref).toFixed(1)}x`,
    );
    if (label === "10 MB" && p > 2000) failed = true;
  }
  console.log(
    `  longest main-thread task while scrolling the 10 MB tree: ${longest ? ms(longest) : "none over 50 ms"}`,
  );
  if (longest > 100) failed = true;
  console.log(
    `  targets: first paint <= 2000 ms at 10 MB, no task > 100 ms while scrolling: ${failed ? "MISSED" : "met"}`,
  );
} finally {
  await browser.close();
  host.child.kill("SIGTERM");
  server.close();
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
