// JSON body editor keystroke latency in Debian's Chromium through tessarin-headless: from the
// key's arrival in the page to the frame after the edit, from 10 KB to 1 MB bodies with word wrap
// on and off, typing in the middle and at the end, Enter, Backspace and a small paste.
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
  for (let i = 0; users.length * 252 < kb * 1024; i++) {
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

/** The length of the text in the focused field: the windowed editor's whole text, or its value. */
const FOCUSED_LENGTH = () => {
  const field = document.activeElement;
  const windowed = field?.closest("[data-length]");
  if (windowed) return Number(windowed.getAttribute("data-length"));
  return field instanceof HTMLTextAreaElement ? field.value.length : -1;
};

/**
 * Presses `key` `keys` times in the focused field, one after the other; answers the latencies.
 * Each key must change the text: a key that missed the editor would time nothing.
 */
async function typeKeys(page, key = "x") {
  await page.evaluate(() => (window.__latencies = []));
  for (let i = 0; i < keys; i++) {
    const before = await page.evaluate(`(${FOCUSED_LENGTH})()`);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.__latencies.length > n, i);
    const changed = await page
      .waitForFunction(`(${FOCUSED_LENGTH})() !== ${before}`, null, { timeout: 5000 })
      .then(() => true)
      .catch(() => false);
    if (!changed) throw new Error(`${key} did not change the text in the focused field`);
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
  // The windowed editor's text area follows the scroll a moment later; a click before it got
  // there would land beside it and take the focus away.
  await page.waitForFunction(
    ({ x, y }) => document.elementFromPoint(x, y)?.getAttribute("aria-label") === "JSON body",
    point,
  );
  await page.mouse.click(point.x, point.y);
  await page.keyboard.press("End");
}

/** Sets word wrap from the home screen's settings, then opens a new request's JSON body. */
async function openEditor(page, wrap) {
  if (!page.url().startsWith(host.origin)) await page.goto(`${host.origin}/index.html`);
  // A page opened later finds the last pass's project still open in a tab.
  const homeTab = page.getByRole("tab", { name: "Home" });
  const settings = page.getByRole("button", { name: "Settings" });
  await settings.or(homeTab).first().waitFor();
  if (await homeTab.count()) await homeTab.click();
  await settings.click();
  const dialog = page.getByRole("dialog");
  const box = dialog.getByRole("checkbox", { name: "Word wrap" });
  if ((await box.isChecked()) !== wrap) await box.click();
  await page.waitForFunction((w) => document.documentElement.dataset.wordWrap === String(w), wrap);
  await dialog.getByRole("button", { name: "Close settings" }).click();
  const name = `Bench wrap ${wrap ? "on" : "off"}`;
  await page.getByText("New project", { exact: true }).click();
  await page.getByPlaceholder("My Awesome API").fill(name);
  await page.getByRole("button", { name: "Create Project" }).click();
  await page.getByRole("button", { name, exact: true }).click();
  await page.getByRole("button", { name: "New Request" }).click();
  await page.getByPlaceholder("e.g. Get User Profile").fill("Editor");
  await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
  await page.getByRole("radio", { name: "JSON" }).check();
  return page.getByRole("textbox", { name: "JSON body" });
}

/** Pastes a body of `kb` KB and times each kind of key; null when it is not editable. */
async function measure(page, area, kb) {
  const text = body(kb);
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await area.click();
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Control+v");
  await arrived(page, text.length);
  if ((await area.getAttribute("aria-readonly")) === "true") return null;
  await caretInMiddle(page, area);
  const middle = median(await typeKeys(page));
  await page.keyboard.press("Control+End");
  const end = median(await typeKeys(page));
  await caretInMiddle(page, area);
  const enter = median(await typeKeys(page, "Enter"));
  const backspace = median(await typeKeys(page, "Backspace"));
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
  return { middle, end, enter, backspace, paste, plain };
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
const SIZES = [
  ["10 KB", 10],
  ["120 KB", 120],
  ["240 KB", 240],
  ["1 MB", 1024],
];
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: host.origin });
  console.log(
    `UI JSON body editor (Chromium, tessarin-headless), median of ${keys} keys each; ` +
      "reference: a plain text area",
  );
  for (const wrap of [true, false]) {
    // A page of its own for each pass: the last pass's 1 MB body would still weigh on this one.
    const page = await context.newPage();
    await page.addInitScript(PROBE);
    const area = await openEditor(page, wrap);
    console.log(`  word wrap ${wrap ? "on" : "off"}:`);
    for (const [label, kb] of SIZES) {
      const line = await measure(page, area, kb);
      if (!line) {
        console.log(`    ${label.padEnd(6)}: not editable (shown read-only)`);
        failed = true;
        continue;
      }
      const { middle, end, enter, backspace, paste, plain } = line;
      const slowest = Math.max(middle, end, enter, backspace, paste);
      const met = slowest < TARGET_MS;
      if (!met) failed = true;
      console.log(
        `    ${label.padEnd(6)}: key in the middle ${ms(middle)}, at the end ${ms(end)}, ` +
          `Enter ${ms(enter)}, Backspace ${ms(backspace)}, paste ${ms(paste)}; ` +
          `plain text area ${ms(plain)}; ${met ? "met" : "MISSED"}`,
      );
    }
    await page.close();
  }
  console.log(
    `  target: each median under ${TARGET_MS} ms at every size: ${failed ? "MISSED" : "met"}`,
  );
} finally {
  await browser.close();
  host.child.kill("SIGTERM");
  rmSync(home, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
