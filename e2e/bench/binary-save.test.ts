// A 1 GiB binary response: Send to the status line, the Hex view (drawn windowed), and "Save
// response…" through the headless dialog queue, timed against dd writing the same size to the
// same folder. Memory: PSS of tessarin-headless and Chromium above their idle figure, against
// the body's size. Figures are printed, never asserted.
import { execFile } from "node:child_process";
import { rmSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, test } from "vitest";

import { launchChromium, openApp } from "../helpers/browser.ts";
import { startHeadless } from "../helpers/headless.ts";
import { processTree, pssOf, pssPeak } from "../helpers/memory.ts";
import { freshDir } from "../helpers/paths.ts";

// Exactly the host's default maximum response size, which it still accepts (only larger is
// refused). BENCH_BINARY_MB measures a smaller body.
const MB = Number(process.env.BENCH_BINARY_MB ?? 1024);
const SIZE = MB * 1024 * 1024;
const run = promisify(execFile);

let server: Server;
let base: string;

beforeAll(async () => {
  // Every byte value, so the body is no text in any charset; sent a mebibyte at a time.
  const piece = Buffer.alloc(1024 * 1024, Buffer.from(Array.from({ length: 256 }, (_, i) => i)));
  server = createServer((_req, res) => {
    res.writeHead(200, { "content-type": "application/octet-stream", "content-length": SIZE });
    let left = SIZE;
    const more = () => {
      while (left > 0) {
        const part = left >= piece.length ? piece : piece.subarray(0, left);
        left -= part.length;
        if (!res.write(part)) return void res.once("drain", more);
      }
      res.end();
    };
    more();
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
});
afterAll(() => new Promise((resolve) => server?.close(resolve)));

/** Everything this test started (tessarin-headless, Chromium and their helpers). */
const started = () => processTree(process.pid).filter((pid) => pid !== process.pid);

async function until<T>(probe: () => T | Promise<T>, deadline: number): Promise<T> {
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error("not reached within the deadline");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

test(`a ${MB} MiB binary body: Send, Hex view, Save response… against dd`, async () => {
  const [browser, headless] = await Promise.all([launchChromium(), startHeadless()]);
  const folder = freshDir("tessarin-bench-save-");
  try {
    const page = await openApp(browser, headless, { viewport: { width: 1400, height: 900 } });
    page.setDefaultTimeout(600_000);
    page.on("crash", () => console.log("  the page crashed"));
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("Binary");
    await page.getByRole("button", { name: "Create Project" }).click();
    await page.getByRole("button", { name: "Binary", exact: true }).click();
    await page.getByRole("button", { name: "New Request" }).click();
    await page.getByPlaceholder("e.g. Get User Profile").fill("Binary");
    await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
    await page.getByRole("textbox", { name: "Request URL" }).fill(`${base}/bin`);

    const pids = started();
    const idle = pssOf(pids);
    const peak = pssPeak(pids);
    const sent = Date.now();
    await page.getByRole("button", { name: "Send", exact: true }).click();
    await page.getByTestId("response-status").waitFor();
    const status = Date.now() - sent;
    const hex = page.getByTestId("hex-body");
    const outcome = await Promise.race([
      page
        .locator("[data-hex-row]")
        .first()
        .waitFor()
        .then(() => "hex" as const),
      page
        .getByRole("alert")
        .first()
        .waitFor()
        .then(() => "alert" as const),
    ]);
    const shown = Date.now() - sent;
    const rows = outcome === "hex" ? await page.locator("[data-hex-row]").count() : 0;
    const note = outcome === "alert" ? await page.getByRole("alert").first().textContent() : "";
    if (outcome === "hex") {
      await hex.evaluate((el) => (el.scrollTop = el.scrollHeight));
      await page.locator("[data-hex-row]").last().waitFor();
    }
    const lastRow =
      outcome === "hex" ? await page.locator("[data-hex-row]").last().textContent() : "";

    const saved = join(folder, "saved.bin");
    await headless.queueDialogs({ save: [saved] });
    const saving = Date.now();
    await page.getByRole("button", { name: "Save response…" }).click();
    await until(() => {
      try {
        return statSync(saved).size === SIZE;
      } catch {
        return false;
      }
    }, Date.now() + 600_000);
    await page.getByText("Response saved").first().waitFor();
    const save = Date.now() - saving;
    const used = peak.stop() - idle;

    const dd = Date.now();
    await run("dd", ["if=/dev/zero", `of=${join(folder, "dd.bin")}`, "bs=1M", `count=${MB}`]);
    const disk = Date.now() - dd;
    const cp = Date.now();
    await run("cp", [saved, join(folder, "copy.bin")]);
    const copy = Date.now() - cp;

    console.log(`Binary body of ${MB} MiB (Chromium, tessarin-headless):`);
    console.log(
      `  Send to status line ${status} ms; ${outcome === "hex" ? `Hex view drawn ${shown} ms after Send, ${rows} rows in the page, last row "${lastRow?.trim()}"` : `no Hex view: "${note}" after ${shown} ms`}`,
    );
    console.log(
      `  Save response… ${save} ms (${((MB / save) * 1000).toFixed(0)} MiB/s); dd of the same size ${disk} ms, cp of the saved file ${copy} ms`,
    );
    console.log(
      `  memory above idle at the peak: ${used.toFixed(0)} MB PSS, ${(used / MB).toFixed(1)}x the body (target under 4x)`,
    );
  } finally {
    await Promise.all([browser.close(), headless.stop()]);
    rmSync(folder, { recursive: true, force: true });
  }
}, 1_800_000);
