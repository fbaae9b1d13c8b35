// JSON body editor keystroke latency in Debian's Chromium through tessarin-headless: from the
// key's arrival in the page to the frame after the edit, at 120 KB and 1 MB bodies, typing in
// the middle and at the end, Enter, and a small paste.
// Reference on the same text in the same page: a plain text area, typing in the middle.
// Usage: node bench/ui/editor-bench.mjs <build-dir> [keys]
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { startHeadless } from "./headless.mjs";

const require = createRequire(new URL("../../e2e/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const build = resolve(process.argv[2] ?? "build");
const keys = Number(process.argv[3] ?? "15");
const TARGET_MS = 50;

/** About `kb` kilobytes of pretty-printed JSON, as a user would paste it. */
function body(kb) {
  const users = [];
  for (let i = 0; users.length * 170 < kb * 1024; i++) {
    users.push({
      id: i,
      name: `user ${i}`,
      email: `u${i}@example.test`,
      active: i % 2 === 0,
      tags: ["a", "b"],
      manager: null,
    });
  }
  return JSON.stringify({ total: users.length, users }, null, 4);
}

// In the page: each key's latency, from its keydown to the frame after the change was drawn.
const PROBE = () => {
  window.__latencies = [];
  document.addEventListener(
    "keydown",
    (event) => {
      if (["Control", "Shift", "Alt", "Meta"].includes(event.key)) return;
      const start = performance.now();
      requestAnimationFrame(() =>
        setTimeout(() => window.__latencies.push(performance.now() - start), 0),
      );
    },
    true,
  );
};

/** Presses `key` `keys` times in the focused field, one after the other; answers the latencies. */
async function typeKeys(page, key = "x") {
  await page.evaluate(() => (window.__latencies = []));
  for (let i = 0; i < keys; i++) {
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.__latencies.length > n, i);
  }
  return page.evaluate(() => window.__latencies);
}

/** Waits until the editor holds `n` characters: in its text area, or as a windowed editor says. */
function arrived(page, n) {
  return page.waitForFunction((length) => {
    const area = document.querySelector('[aria-label="JSON body"]');
    if (area?.getAttribute("aria-readonly") === "true") return true;
    const windowed = document.querySelector("[data-length]");
    return (
      (windowed ? Number(windowed.getAttribute("data-length")) : area?.value?.length) === length
    );
  }, n);
}

/** Puts the caret at the end of a line in the middle of the text: scrolls there and clicks. */
async function caretInMiddle(page, area) {
  const point = await area.evaluate((el) => {
    const scroller = document.querySelector('[data-testid="json-body-scroll"]') ?? el;
    scroller.scrollTop = (scroller.scrollHeight - scroller.clientHeight) / 2;
    const frame = el.closest("[data-valid]").getBoundingClientRect();
    return { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 };
  });
  await page.mouse.click(point.x, point.y);
  await page.keyboard.press("End");
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(0)} ms`;

const home = mkdtempSync(join(tmpdir(), "tessarin-bench-editor-"));
const host = await startHeadless(build, home);
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: host.origin });
  const page = await context.newPage();
  await page.addInitScript(PROBE);
  await page.goto(`${host.origin}/index.html`);
  await page.getByText("New project", { exact: true }).click();
  await page.getByPlaceholder("My Awesome API").fill("Bench");
  await page.getByRole("button", { name: "Create Project" }).click();
  await page.getByRole("button", { name: "Bench", exact: true }).click();
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill("Editor");
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await page.getByRole("radio", { name: "JSON" }).check();
  const area = page.getByRole("textbox", { name: "JSON body" });

  console.log(
    `UI JSON body editor (Chromium, tessarin-headless), median of ${keys} keys each; ` +
      "reference: a plain text area",
  );
  for (const [label, kb] of [
    ["120 KB", 120],
    ["1 MB", 1024],
  ]) {
    const text = body(kb);
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await area.click();
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Control+v");
    await arrived(page, text.length);
    if ((await area.getAttribute("aria-readonly")) === "true") {
      console.log(`  ${label.padEnd(6)}: not editable (shown read-only)`);
      failed = true;
      continue;
    }
    await caretInMiddle(page, area);
    const middle = median(await typeKeys(page));
    await page.keyboard.press("Control+End");
    const end = median(await typeKeys(page));
    await caretInMiddle(page, area);
    const enter = median(await typeKeys(page, "Enter"));
    await page.evaluate(() => navigator.clipboard.writeText('"pasted": [1, 2, 3],'));
    const paste = median(await typeKeys(page, "Control+v"));

    await page.evaluate((t) => {
      const plain = document.createElement("textarea");
      plain.id = "plain-reference";
      plain.wrap = "off";
      plain.style.cssText = "position:fixed;left:0;top:0;width:600px;height:300px;z-index:99";
      plain.value = t;
      document.body.appendChild(plain);
      plain.focus();
      plain.setSelectionRange(t.length >> 1, t.length >> 1);
    }, text);
    const plain = median(await typeKeys(page));
    await page.evaluate(() => document.getElementById("plain-reference")?.remove());

    const slowest = Math.max(middle, end, enter, paste);
    console.log(
      `  ${label.padEnd(6)}: key in the middle ${ms(middle)}, at the end ${ms(end)}, ` +
        `Enter ${ms(enter)}, paste ${ms(paste)}; plain text area ${ms(plain)}; ` +
        `ratio ${(slowest / plain).toFixed(1)}x`,
    );
    if (label === "1 MB" && slowest > TARGET_MS) failed = true;
  }
  console.log(`  target: each median under ${TARGET_MS} ms at 1 MB: ${failed ? "MISSED" : "met"}`);
} finally {
  await browser.close();
  host.child.kill("SIGTERM");
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
