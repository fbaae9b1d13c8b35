// Large JSON responses end to end: Send to the tree's first paint at 10, 50 and 100 MB, with the
// longest main-thread stall on the way, in Chromium through tessarin-headless and in the real app
// (WebKitGTK through WebDriver), beside curl fetching the same body and JSON.parse of the same
// body in the same page. Also the app's memory (PSS of its process tree) above its idle figure,
// where the load's time went (Send to the host's answer, fetch, parse, handover to the page), and in the real app the
// longest stall while scrolling, collapsing and expanding the large array, and finding.
// Figures are printed; the targets are reported as met or missed.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { createServer, type Server } from "node:http";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, test } from "vitest";

import { launchChromium, openApp } from "../helpers/browser.ts";
import { managedWindows, startDisplay, waitFor } from "../helpers/display.ts";
import { commandName, processTree, pssPeak, treePss } from "../helpers/memory.ts";
import { startHeadless } from "../helpers/headless.ts";
import { freshDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession, USERS_PAINTING } from "../helpers/webdriver.ts";
import { bigJson } from "../browser/workspaceServer.ts";

// BENCH_SIZES="10,50" measures a subset.
const SIZES = (process.env.BENCH_SIZES ?? "10,50,100").split(",").map(Number);
const TARGET_MS: Record<number, number> = { 10: 1000, 50: 4000, 100: 3000 };
const MAX_TASK_MS = 100;
const run = promisify(execFile);

let server: Server;
let base: string;
// Bytes, as a server sends them: a text would be encoded again for each answer.
const bodies = new Map<number, Buffer>();

beforeAll(async () => {
  // The generator's records run a little short of its estimate: scaled so sizes come out right.
  for (const mb of SIZES) bodies.set(mb, Buffer.from(bigJson(mb * 1.2)));
  server = createServer((req, res) => {
    const mb = Number(new URL(req.url ?? "/", "http://x").searchParams.get("mb"));
    res.writeHead(200, { "content-type": "application/json" });
    res.end(bodies.get(mb) ?? "{}");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
});
afterAll(() => new Promise((resolve) => server?.close(resolve)));

interface Figures {
  paint: number;
  longest: number;
  /** When the longest stall began, ms from Send. */
  longestAt: number;
  /** The load's steps on the page's timeline, ms from Send: [name, start, duration]. */
  steps: [string, number, number][];
}

// In the page: clicks Send and waits for the first tree row on screen; a 4 ms heartbeat
// measures the longest time the main thread did not answer, until 500 ms after the paint.
// Plain script text: functions of this file would carry the test runner's helpers with them.
const MEASURE = `
  const send = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Send");
  let longest = 0;
  let longestAt = 0;
  let last = performance.now();
  let live = true;
  const beat = () => {
    const now = performance.now();
    if (now - last - 4 > longest) {
      longest = now - last - 4;
      longestAt = last - start;
    }
    last = now;
    if (live) setTimeout(beat, 4);
  };
  setTimeout(beat, 4);
  const start = performance.now();
  const observer = new MutationObserver(() => {
    if (!document.querySelector("[data-testid=json-tree] [data-row]")) return;
    observer.disconnect();
    requestAnimationFrame(() =>
      setTimeout(() => {
        const paint = performance.now() - start;
        setTimeout(() => {
          live = false;
          const steps = performance
            .getEntriesByType("measure")
            .filter((m) => m.name.startsWith("body ") && m.startTime >= start)
            .map((m) => [m.name.slice(5), m.startTime - start, m.duration]);
          done({ paint, longest, longestAt, steps });
        }, 500);
      }, 0),
    );
  });
  observer.observe(document.body, { childList: true, subtree: true });
  send.click();
`;

// Starts the measurement; the figures appear as window.__figures, polled from outside (a
// promise held open across a long stall is not reliably delivered).
const START = `window.__figures = null; { const done = (f) => (window.__figures = f); ${MEASURE} }`;

// In the page: the same body fetched as the app does (a large one stays in the host and comes
// from the private origin as bytes, packed as gzip on the desktop's own scheme), decoded, then
// JSON.parse timed alone.
const PARSE = `
  const packed = !location.protocol.startsWith("http") && typeof DecompressionStream !== "undefined";
  window.__BRIDGE__
    .invoke("make_http_request", { method: "GET", url, headers: {}, body: null })
    .then((r) =>
      r.body || !r.body_id
        ? r.body
        : fetch("/__response/" + encodeURIComponent(r.body_id) + "/text" + (packed ? "/gzip" : ""))
            .then((answer) =>
              packed
                ? new Response(answer.body.pipeThrough(new DecompressionStream("gzip"))).arrayBuffer()
                : answer.arrayBuffer(),
            )
            .then((bytes) => {
              window.__BRIDGE__.invoke("release_response", { id: r.body_id });
              return new TextDecoder().decode(bytes);
            }),
    )
    .then((text) => {
      const t = performance.now();
      JSON.parse(text);
      done(performance.now() - t);
    }, () => done(NaN));
`;

/** The figures once the page has them; asked from outside, since the page may stall long. */
async function pollFigures(page: Page, deadline = Date.now() + 180_000): Promise<Figures> {
  for (;;) {
    const figures = await page.evaluate<Figures | null>("window.__figures");
    if (figures) return figures;
    if (Date.now() > deadline) throw new Error("no first paint within the deadline");
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Asynchronous: the body's server runs in this process and must answer while curl waits.
async function curlMs(url: string): Promise<number> {
  const { stdout } = await run("curl", ["-s", "-o", "/dev/null", "-w", "%{time_total}", url]);
  return Number(stdout) * 1000;
}

const f = (ms: number) => `${ms.toFixed(0)} ms`;

/**
 * "send 90 ms, fetch 812 ms (from 12 ms after the answer), parse ...; paint 1200 ms after the host
 * answered; the longest stall began 95 ms after Send, after send": where the time went between
 * Send and the paint.
 */
function steps(figures: Figures): string {
  if (figures.steps.length === 0) return "no steps recorded";
  const send = figures.steps.find(([name]) => name === "send");
  const answered = send ? send[1] + send[2] : figures.steps[0][1];
  const step = ([name, start, ms]: [string, number, number]) =>
    `${name} ${f(ms)}` +
    (send && name === "fetch" ? ` (from ${f(start - answered)} after the answer)` : "");
  // The step the longest stall began in (the last that had started by then), so a miss says where.
  const during = figures.steps.filter(([, start]) => start <= figures.longestAt).at(-1);
  const inStep = during
    ? `${figures.longestAt <= during[1] + during[2] ? "in" : "after"} ${during[0]}`
    : "before any step";
  return (
    figures.steps.map(step).join(", ") +
    `; paint ${f(figures.paint - answered)} after the host ${send ? "answered" : "had the body"}` +
    `; the longest stall began ${f(figures.longestAt)} after Send, ${inStep}`
  );
}

// In the page: runs one interaction with a 4 ms heartbeat, until `ready` holds and 300 ms more.
// `act` and `ready` are script text; the figures appear as window.__step.
const step = (act: string, ready: string) => `
  window.__step = null;
  const tree = document.querySelector("[data-testid=json-tree]");
  const row = (n) => document.querySelector('[data-testid=json-tree] [data-row="' + n + '"]');
  const drawn = () => [...document.querySelectorAll("[data-testid=json-tree] [data-row]")];
  let longest = 0;
  let last = performance.now();
  let live = true;
  const beat = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last - 4);
    last = now;
    if (live) setTimeout(beat, 4);
  };
  setTimeout(beat, 4);
  const start = performance.now();
  const poll = () => {
    let ok = false;
    try { ok = ${ready}; } catch { ok = false; }
    if (!ok) return void setTimeout(poll, 4);
    const took = performance.now() - start;
    setTimeout(() => { live = false; window.__step = { took, longest }; }, 300);
  };
  ${act};
  setTimeout(poll, 0);
`;

// Typing into a field the way a user does, so the page's own handlers see it.
const TYPE = (css: string, text: string) => `
  { const input = document.querySelector(${JSON.stringify(css)});
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, ${JSON.stringify(text)});
    input.dispatchEvent(new Event("input", { bubbles: true })); }`;

const FIND = "input[aria-label='Find in response']";
const COUNT = "document.querySelector('[data-testid=find-count]').textContent";

/** Interactions on the shown tree of `mb`: [what, action, when it is done], in order. */
function interactions(mb: number): [string, string, string][] {
  const lastUser = Math.ceil((mb * 1.2 * 1024 * 1024) / 150) - 1;
  return [
    [
      "scroll to the middle",
      "tree.scrollTop = tree.scrollHeight / 2",
      "Number(drawn()[0].dataset.row) > 1000",
    ],
    [
      "scroll to the end",
      "tree.scrollTop = tree.scrollHeight",
      'drawn().at(-1).textContent === "}" && drawn().at(-2).textContent === "]"',
    ],
    ["back to the top", "tree.scrollTop = 0", "row(2) !== null"],
    [
      "collapse the large array",
      "row(2).querySelector('button').click()",
      'row(2).textContent.includes("Array(")',
    ],
    ["expand it again", "row(2).querySelector('button').click()", "row(3) !== null"],
    [
      "open find",
      'tree.dispatchEvent(new KeyboardEvent("keydown", { key: "f", ctrlKey: true, bubbles: true }))',
      `document.querySelector("${FIND}") !== null`,
    ],
    ["find, 10,000+ matches", TYPE(FIND, "example"), `/\\+$/.test(${COUNT})`],
    [
      "find, one match at the end",
      TYPE(FIND, `u${lastUser}@example.test`),
      `${COUNT} === "1 of 1" && document.querySelector("[data-match=current]") !== null`,
    ],
  ];
}

function report(where: string, mb: number, figures: Figures, parse: number, curl: number): boolean {
  const size = (bodies.get(mb)?.byteLength ?? 0) / 1024 / 1024;
  const met = figures.paint <= TARGET_MS[mb] && figures.longest <= MAX_TASK_MS;
  console.log(
    `  ${where.padEnd(9)} ${size.toFixed(1).padStart(5)} MB: Send to first paint ${f(figures.paint).padStart(8)}` +
      ` (target ${f(TARGET_MS[mb])}), longest stall ${f(figures.longest)}; curl ${f(curl)},` +
      ` JSON.parse ${f(parse)}; ${met ? "met" : "MISSED"}`,
  );
  return met;
}

describe("large JSON bodies, Send to first paint", () => {
  test("in Chromium through tessarin-headless", async () => {
    const [browser, headless] = await Promise.all([launchChromium(), startHeadless()]);
    try {
      const page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
      page.setDefaultTimeout(180_000);
      page.on("crash", () => console.log("  the page crashed"));
      await page.getByText("New project", { exact: true }).click();
      await page.getByPlaceholder("My Awesome API").fill("Bench");
      await page.getByRole("button", { name: "Create Project" }).click();
      await page.getByRole("button", { name: "Bench", exact: true }).click();
      console.log("Large bodies (Chromium, tessarin-headless):");
      for (const mb of SIZES) {
        const url = `${base}/?mb=${mb}`;
        await page.getByRole("button", { name: "New Request" }).click();
        await page.getByPlaceholder("e.g. Get User Profile").fill(`${mb} MB`);
        await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
        await page.getByText("Send a request to see the response").waitFor();
        await page.getByRole("textbox", { name: "Request URL" }).fill(url);
        await page.evaluate(START);
        const figures = await pollFigures(page);
        const parse = await page.evaluate<number>(
          `new Promise((done) => { const url = ${JSON.stringify(url)}; ${PARSE} })`,
        );
        report("Chromium", mb, figures, parse, await curlMs(url));
        console.log(`             ${steps(figures)}`);
      }
    } finally {
      await Promise.all([browser.close(), headless.stop()]);
    }
  }, 600_000);

  test("in the real app (WebKitGTK)", async () => {
    const display = await startDisplay();
    const session = await AppSession.start({
      ...display.env,
      ...xdgEnv(freshDir()),
      ...USERS_PAINTING,
    });
    try {
      // The JSON.parse beside the paint fetches and parses 100 MB: more than WebDriver's 30 s
      // on a loaded machine.
      await session.command("POST", "/timeouts", { script: 180_000 });
      // Retried until it lands: the window takes a moment to show after the splash.
      const click = (text: string, tag = "*") =>
        session.waitFor(async () => {
          await session.click(await session.findByText(text, tag));
          return true;
        });
      // Also retried: a field found while its dialog still opens may not take keys yet.
      const type = (css: string, text: string) =>
        session.waitFor(async () => {
          await session.type(await session.find(css), text);
          return true;
        });
      await click("New project");
      await type("#name", "Bench");
      await click("Create Project", "button");
      await session.click(
        await session.waitFor(() =>
          session.find("[data-testid='project-card'][aria-label='Bench']"),
        ),
      );
      // The app's own window on this private display names its process.
      const app = (await waitFor(() => managedWindows(display)[0])).pid;
      console.log(
        `Large bodies (the real app, WebKitGTK; memory over ${processTree(app).map(commandName).join(", ")}):`,
      );
      for (const mb of SIZES) {
        const url = `${base}/?mb=${mb}`;
        await click("New Request", "button");
        await type("#request-name", `${mb} MB`);
        await click("Create Request", "button");
        await session.waitFor(() => session.findByText("Send a request to see the response"));
        await type("input[aria-label='Request URL']", url);
        const idle = treePss(app);
        const peak = pssPeak(processTree(app));
        await session.execute(START);
        const figures = await session.waitFor(
          () => session.execute<Figures | null>("return window.__figures"),
          300_000,
        );
        const settled = treePss(app) - idle;
        const highest = peak.stop() - idle;
        const parse = await session.executeAsync<number>(
          `const url = arguments[0]; const done = arguments[arguments.length - 1]; ${PARSE}`,
          [url],
        );
        report("app", mb, figures, parse, await curlMs(url));
        console.log(`             ${steps(figures)}`);
        console.log(
          `             memory above idle: ${highest.toFixed(0)} MB PSS at the peak (${(highest / mb).toFixed(1)}x the body),` +
            ` ${settled.toFixed(0)} MB once shown (${(settled / mb).toFixed(1)}x); target under 4x`,
        );
        for (const [what, act, ready] of interactions(mb)) {
          await session.execute(step(act, ready));
          const done = await session.waitFor(
            () => session.execute<{ took: number; longest: number } | null>("return window.__step"),
            120_000,
          );
          console.log(
            `             ${what.padEnd(28)} ${f(done.took).padStart(8)}, longest stall ${f(done.longest)}` +
              (done.longest <= MAX_TASK_MS ? "" : " (MISSED)"),
          );
        }
      }
    } finally {
      await session.stop();
      await display.stop();
    }
  }, 900_000);
});
