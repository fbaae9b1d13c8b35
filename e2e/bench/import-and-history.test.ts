// Two heavy screens in Chromium through tessarin-headless, and the import also in the real app
// (WebKitGTK through WebDriver), with the longest main-thread stall on the way (a 4 ms heartbeat
// in the page):
//  - a 50 MB OpenAPI description imported through the Import button, from the click (in the real
//    app: the Enter that accepts the file in GTK's chooser) to the "Import finished" dialog
//    (target: within 10 s, the window answering throughout); reference in Chromium: the host
//    reading the same file through the bridge, and JSON.parse of it in the same page;
//  - a project with many history entries: from the History tab's click to its first entry on
//    screen, and the longest stall while scrolling the list.
// Figures are printed; the targets are reported as met or missed.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { CDPSession, Page } from "playwright-core";
import { afterAll, beforeAll, describe, test } from "vitest";

import { launchChromium, openApp, showHome } from "../helpers/browser.ts";
import { managedWindows, startDisplay, waitFor, type Display } from "../helpers/display.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import { freshDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession, USERS_PAINTING } from "../helpers/webdriver.ts";
import { createProject } from "../helpers/workspace.ts";

const IMPORT_MB = Number(process.env.BENCH_IMPORT_MB ?? "50");
const HISTORY_ENTRIES = Number(process.env.BENCH_HISTORY_ENTRIES ?? "20000");
const IMPORT_TARGET_MS = 10_000;
const MAX_TASK_MS = 100;

/** An OpenAPI 3.0 description of about `mb` MB: many tagged operations with bodies. */
function bigOpenApi(mb: number): string {
  const paths: Record<string, unknown> = {};
  const target = mb * 1024 * 1024;
  let size = 0;
  for (let i = 0; size < target; i++) {
    const item = {
      get: {
        tags: [`group ${i % 50}`],
        summary: `Read item ${i}`,
        parameters: [
          { name: "id", in: "path", required: true, schema: { type: "integer" } },
          { name: "expand", in: "query", schema: { type: "string", example: "owner,tags" } },
        ],
        responses: { "200": { description: "the item" } },
      },
      post: {
        tags: [`group ${i % 50}`],
        summary: `Write item ${i}`,
        requestBody: {
          content: {
            "application/json": {
              schema: {
                type: "object",
                properties: {
                  name: { type: "string", example: `item ${i}` },
                  count: { type: "integer", example: i },
                  labels: { type: "array", items: { type: "string", example: "red" } },
                },
              },
            },
          },
        },
        responses: { "201": { description: "written" } },
      },
    };
    paths[`/items${i}/{id}`] = item;
    size += JSON.stringify(item).length + 20;
  }
  return JSON.stringify({
    openapi: "3.0.3",
    info: { title: "Large API", version: "1" },
    servers: [{ url: "http://127.0.0.1:9" }],
    paths,
  });
}

// Counts the longest gap in a 4 ms heartbeat until window.__stop() is called.
const HEARTBEAT = `
  window.__longest = 0;
  let last = performance.now();
  let live = true;
  window.__stop = () => { live = false; return window.__longest; };
  const beat = () => {
    const now = performance.now();
    window.__longest = Math.max(window.__longest, now - last - 4);
    last = now;
    if (live) setTimeout(beat, 4);
  };
  setTimeout(beat, 4);
`;

// With BENCH_TRACE set, a Chromium trace of the import: the page's tasks over 50 ms, each with
// what took most of it, and when the worker was busy.
const TRACE_CATEGORIES =
  "devtools.timeline,disabled-by-default-devtools.timeline,v8,toplevel,blink.user_timing";
const TRACE_MARK = "bench-import-click";

async function startTrace(page: Page): Promise<CDPSession> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Tracing.start", { categories: TRACE_CATEGORIES, transferMode: "ReturnAsStream" });
  return cdp;
}

type TraceEvent = {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  tid: number;
  pid: number;
  args?: { name?: string; data?: { functionName?: string; url?: string } };
};

async function endTrace(cdp: CDPSession): Promise<string[]> {
  const done = new Promise<{ stream?: string }>((resolve) =>
    cdp.once("Tracing.tracingComplete", resolve),
  );
  await cdp.send("Tracing.end");
  const { stream } = await done;
  let data = "";
  for (;;) {
    const chunk = await cdp.send("IO.read", { handle: stream! });
    data += chunk.data;
    if (chunk.eof) break;
  }
  const parsed = JSON.parse(data) as { traceEvents?: TraceEvent[] } | TraceEvent[];
  const events = Array.isArray(parsed) ? parsed : (parsed.traceEvents ?? []);
  const threads = new Map<string, string>();
  for (const e of events) {
    if (e.ph === "M" && e.name === "thread_name")
      threads.set(`${e.pid}:${e.tid}`, e.args?.name ?? "");
  }
  const since = events.find((e) => e.name === TRACE_MARK)?.ts ?? 0;
  const isThread = (e: TraceEvent, name: string) => threads.get(`${e.pid}:${e.tid}`) === name;
  const complete = events.filter((e) => e.ph === "X" && e.dur !== undefined && e.ts >= since);
  const label = (e: TraceEvent) =>
    e.args?.data?.functionName ? `${e.name}:${e.args.data.functionName}` : e.name;
  const lines: string[] = [];
  const tasks = complete.filter(
    (e) => isThread(e, "CrRendererMain") && e.name === "RunTask" && e.dur! > 50_000,
  );
  for (const task of tasks) {
    const inside = complete.filter(
      (e) =>
        e !== task &&
        e.tid === task.tid &&
        e.pid === task.pid &&
        e.ts >= task.ts &&
        e.ts + e.dur! <= task.ts + task.dur!,
    );
    const totals = new Map<string, number>();
    for (const e of inside) totals.set(label(e), (totals.get(label(e)) ?? 0) + e.dur!);
    const top = [...totals]
      .sort((a, b) => b[1] - a[1])
      .slice(0, 5)
      .map(([name, dur]) => `${name} ${(dur / 1000).toFixed(0)}`)
      .join(", ");
    lines.push(
      `  task at ${((task.ts - since) / 1000).toFixed(0)} ms: ${(task.dur! / 1000).toFixed(0)} ms (${top})`,
    );
  }
  const worker = complete.filter(
    (e) => isThread(e, "DedicatedWorker thread") && e.name === "RunTask",
  );
  if (worker.length > 0) {
    const busy = worker.reduce((sum, e) => sum + e.dur!, 0);
    const first = Math.min(...worker.map((e) => e.ts));
    const last = Math.max(...worker.map((e) => e.ts + e.dur!));
    lines.push(
      `  worker busy ${(busy / 1000).toFixed(0)} ms between ${((first - since) / 1000).toFixed(0)} and ${((last - since) / 1000).toFixed(0)} ms`,
    );
  }
  return lines;
}

// Records when the home header's status first and last changed its percentage: the first
// part handed to the host, and the last (the commit follows).
const PROGRESS_WATCH = `
  window.__progress = [];
  new MutationObserver(() => {
    const text = document.querySelector('[role="status"]')?.textContent ?? "";
    const percent = /(\\d+)\\s*%/.exec(text)?.[1];
    const last = window.__progress.at(-1);
    if (percent !== undefined && last?.[1] !== percent) window.__progress.push([performance.now(), percent]);
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
`;

const startHeartbeat = (page: Page) => page.evaluate(HEARTBEAT);
const stopHeartbeat = (page: Page) =>
  page.evaluate(() => (window as unknown as { __stop: () => number }).__stop());
const verdict = (met: boolean) => (met ? "met" : "MISSED");

let headless: Headless;
let browser: Awaited<ReturnType<typeof launchChromium>>;

describe("heavy screens (Chromium, tessarin-headless)", () => {
  beforeAll(async () => {
    [browser, headless] = await Promise.all([launchChromium(), startHeadless()]);
  });
  afterAll(async () => {
    await Promise.all([browser?.close(), headless?.stop()]);
  });

  test("a large OpenAPI import", async () => {
    const file = join(freshDir("tessarin-bench-import-"), "large.json");
    const text = bigOpenApi(IMPORT_MB);
    writeFileSync(file, text);
    const page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
    await showHome(page);

    // Reference: the bare read through the bridge and the browser's own parse.
    await headless.queueDialogs({ open: [file] });
    await headless.call("open_file_dialog", { kind: "open" });
    const reference = await page.evaluate(async (path) => {
      const bridge = (
        window as unknown as { __BRIDGE__: { invoke: (...a: unknown[]) => Promise<string> } }
      ).__BRIDGE__;
      const start = performance.now();
      const body = await bridge.invoke("read_text_file", { path });
      const read = performance.now() - start;
      JSON.parse(body);
      return { read, parse: performance.now() - start - read };
    }, file);

    await headless.queueDialogs({ open: [file] });
    const trace = process.env.BENCH_TRACE ? await startTrace(page) : null;
    if (trace) await page.evaluate((mark) => performance.mark(mark), TRACE_MARK);
    await page.evaluate(PROGRESS_WATCH);
    await startHeartbeat(page);
    const start = Date.now();
    const clicked = await page.evaluate(() => performance.now());
    await page.getByRole("button", { name: "Import", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Import finished" });
    await dialog.waitFor({ timeout: 300_000 });
    const took = Date.now() - start;
    const longest = await stopHeartbeat(page);
    const progress = await page.evaluate(
      () => (window as unknown as { __progress: [number, string][] }).__progress,
    );
    const traced = trace ? await endTrace(trace) : [];
    const summary = (await dialog.locator("p").first().textContent()) ?? "";
    console.log(`Large import (${(text.length / 1048576).toFixed(1)} MB OpenAPI 3.0 JSON):`);
    console.log(`  ${summary}`);
    console.log(
      `  click to summary ${took} ms (target ${IMPORT_TARGET_MS} ms: ${verdict(took <= IMPORT_TARGET_MS)}); ` +
        `longest stall ${longest.toFixed(0)} ms (target ${MAX_TASK_MS} ms: ${verdict(longest <= MAX_TASK_MS)})`,
    );
    console.log(
      `  reference: read_text_file alone ${reference.read.toFixed(0)} ms, JSON.parse in the page ${reference.parse.toFixed(0)} ms`,
    );
    if (progress.length > 0) {
      const handed = progress[0][0] - clicked;
      const staged = progress.at(-1)![0] - clicked;
      console.log(
        `  phases: reading and preparing ${handed.toFixed(0)} ms, handing the parts over ` +
          `${(staged - handed).toFixed(0)} ms, committing ${(took - staged).toFixed(0)} ms`,
      );
    }
    for (const line of traced) console.log(line);
    await page.close();
  });

  test("a project with many history entries", async () => {
    const page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
    await createProject(page, "Busy history");
    const database = join(headless.home, "config/dev.orvendal.tessarin/tessarin.db");
    const started = Date.now();
    execFileSync("sqlite3", [
      database,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${HISTORY_ENTRIES})
       INSERT INTO history (id, project_id, sent_at, method, url, status, status_text, time_ms,
         header_bytes, body_bytes, response_headers, response_body)
       SELECT 'bench-' || i, (SELECT uid FROM projects WHERE name = 'Busy history'),
         ${Date.now()} - i * 60000, CASE i % 3 WHEN 0 THEN 'GET' WHEN 1 THEN 'POST' ELSE 'PUT' END,
         'http://127.0.0.1:9/items/' || i, CASE i % 7 WHEN 0 THEN 500 ELSE 200 END, 'OK', i % 900,
         120, 60, '[["content-type","application/json"]]', '{"id":' || i || ',"ok":true}'
       FROM n`,
    ]);
    const filled = Date.now() - started;

    await page.reload();
    await page.getByRole("tab", { name: "Busy history" }).waitFor();
    await page.getByRole("tab", { name: "Busy history" }).click();
    await startHeartbeat(page);
    const start = Date.now();
    await page.getByRole("tab", { name: "History", exact: true }).click();
    const list = page.getByRole("list", { name: "History" });
    await list.getByRole("listitem").first().waitFor({ timeout: 120_000 });
    const firstEntry = Date.now() - start;
    const openStall = await stopHeartbeat(page);

    await list.hover();
    await startHeartbeat(page);
    for (let i = 0; i < 40; i++) await page.mouse.wheel(0, 1200);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 200))));
    const scrollStall = await stopHeartbeat(page);
    const shown = await list.getByRole("listitem").count();
    console.log(
      `History list (${HISTORY_ENTRIES} entries in one project, written in ${filled} ms):`,
    );
    console.log(
      `  History tab to first entry ${firstEntry} ms, longest stall ${openStall.toFixed(0)} ms; ` +
        `40 wheel turns: longest stall ${scrollStall.toFixed(0)} ms (target ${MAX_TASK_MS} ms: ${verdict(scrollStall <= MAX_TASK_MS)}); ` +
        `${shown} entries in the page`,
    );
    await page.close();
  });
});

// The real app's import, timed in the page on the wall clock, since it starts in GTK's chooser
// outside the page: every heartbeat gap over 20 ms with its end, the status's percentages, and
// when the summary showed. The figures are polled from outside (a promise held open across a
// long stall is not reliably delivered).
const APP_WATCH = `
  const w = window;
  w.__gaps = [];
  w.__progress = [];
  w.__summaryAt = null;
  let last = Date.now();
  const beat = () => {
    const now = Date.now();
    if (now - last - 4 > 20) w.__gaps.push([now, now - last - 4]);
    last = now;
    if (w.__summaryAt === null) setTimeout(beat, 4);
  };
  setTimeout(beat, 4);
  new MutationObserver(() => {
    const text = document.querySelector('[role="status"]')?.textContent ?? "";
    const percent = /(\\d+)\\s*%/.exec(text)?.[1];
    if (percent !== undefined && w.__progress.at(-1)?.[1] !== percent) w.__progress.push([Date.now(), percent]);
    const dialog = document.querySelector('[role="dialog"]');
    if (w.__summaryAt === null && dialog?.textContent.includes("Import finished")) {
      w.__summaryAt = Date.now();
      w.__summary = dialog.querySelector("p")?.textContent ?? "";
    }
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
`;

interface AppFigures {
  gaps: [number, number][];
  progress: [number, string][];
  summaryAt: number | null;
  summary: string;
}

/** xdotool on the private display. */
const xdotool = (display: Display, ...args: string[]) =>
  execFileSync("xdotool", args, { env: { ...process.env, ...display.env } });

describe("a large OpenAPI import in the real app (WebKitGTK)", () => {
  test("a large OpenAPI import", async () => {
    const file = join(freshDir("tessarin-bench-import-"), "large.json");
    const text = bigOpenApi(IMPORT_MB);
    writeFileSync(file, text);
    const display = await startDisplay();
    const session = await AppSession.start({
      ...display.env,
      ...xdgEnv(freshDir()),
      ...USERS_PAINTING,
    });
    try {
      // Retried until it lands: the window takes a moment to show after the splash.
      await session.waitFor(() => session.findByText("Import", "button"));
      await session.execute(APP_WATCH);
      await session.waitFor(async () => {
        await session.click(await session.findByText("Import", "button"));
        return true;
      });
      // The path typed into GTK's chooser as a user does; the clock starts at the Enter that
      // accepts it (pressed again while the chooser is still open, as in the window tests).
      const chooser = await waitFor(() =>
        managedWindows(display).find((w) => w.title === "Import"),
      );
      xdotool(display, "windowactivate", "--sync", chooser.id);
      xdotool(display, "key", "ctrl+l");
      xdotool(display, "type", "--delay", "10", file);
      const open = () => managedWindows(display).some((w) => w.id === chooser.id);
      let start = 0;
      for (let attempt = 0; attempt < 5 && open(); attempt++) {
        start = Date.now();
        xdotool(display, "key", "Return");
        await waitFor(() => !open(), 3_000).catch(() => undefined);
      }
      const figures = await session
        .waitFor(async () => {
          const read = await session.execute<AppFigures>(
            "return { gaps: window.__gaps, progress: window.__progress, summaryAt: window.__summaryAt, summary: window.__summary };",
          );
          return read.summaryAt === null ? null : read;
        }, 300_000)
        .catch(async (error: unknown) => {
          // What the window showed when the summary never came, so a failed run says why.
          const shown = await session.execute<string>(
            "return [...document.querySelectorAll('[role=\"status\"], [role=\"dialog\"], [role=\"alert\"]')].map((e) => e.textContent).join(' | ') + ' | progress ' + JSON.stringify(window.__progress.slice(-3));",
          );
          const windows = managedWindows(display).map((w) => w.title);
          throw new Error(
            `${String(error)}; the window showed: ${shown}; windows: ${windows.join(", ")}`,
          );
        });
      const took = figures.summaryAt! - start;
      const longest = Math.max(
        0,
        ...figures.gaps.filter(([end]) => end > start).map(([, gap]) => gap),
      );
      console.log(
        `Large import in the real app (${(text.length / 1048576).toFixed(1)} MB OpenAPI 3.0 JSON, WebKitGTK):`,
      );
      console.log(`  ${figures.summary}`);
      console.log(
        `  Enter in the chooser to summary ${took} ms (target ${IMPORT_TARGET_MS} ms: ${verdict(took <= IMPORT_TARGET_MS)}); ` +
          `longest stall ${longest.toFixed(0)} ms (target ${MAX_TASK_MS} ms: ${verdict(longest <= MAX_TASK_MS)})`,
      );
      if (figures.progress.length > 0) {
        const handed = figures.progress[0][0] - start;
        const staged = figures.progress.at(-1)![0] - start;
        console.log(
          `  phases: reading and preparing ${handed} ms, handing the parts over ` +
            `${staged - handed} ms, committing ${took - staged} ms`,
        );
      }
    } finally {
      await session.stop();
      await display.stop();
    }
  });
});
