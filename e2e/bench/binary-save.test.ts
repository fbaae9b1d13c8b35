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
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("Binary");
    await page.getByRole("button", { name: "Create Project" }).click();
    await page.getByRole("button", { name: "Binary", exact: true }).click();
    await page.getByRole("button", { name: "New Request" }).click();
    await page.getByPlaceholder("e.g. Get User Profile").fill("Binary");
    await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
    await page.getByRole("textbox", { name: "Request URL" }).fill(`${base}/bin`);

    // The host alone first: the call the page makes, then the save the button makes (the path
    // comes from the save dialog, answered from the queue).
    const folderFile = (name: string) => join(folder, name);
    let pids = started();
    let idle = pssOf(pids);
    let peak = pssPeak(pids);
    let start = Date.now();
    const answer = await headless.call("make_http_request", {
      method: "GET",
      url: `${base}/bin`,
      headers: {},
      body: null,
      keep_body: true,
    });
    const hostAnswer = Date.now() - start;
    if (!answer.ok) throw new Error(`the host refused the body: ${JSON.stringify(answer.error)}`);
    const id = (answer.value as { body_id: string }).body_id;
    await headless.queueDialogs({ save: [folderFile("host.bin")] });
    const chosen = await headless.call("open_file_dialog", { kind: "save", title: "Save" });
    start = Date.now();
    const written = await headless.call("save_response", {
      id,
      path: (chosen as { value: string }).value,
    });
    const hostSave = Date.now() - start;
    if (!written.ok) throw new Error(`the host did not save: ${JSON.stringify(written.error)}`);
    const hostUsed = peak.stop() - idle;
    await headless.call("release_response", { id });
    rmSync(folderFile("host.bin"));

    start = Date.now();
    // Flushed to the disk as the save is (it syncs the file before renaming it into place).
    await run("dd", [
      "if=/dev/zero",
      `of=${folderFile("dd.bin")}`,
      "bs=1M",
      `count=${MB}`,
      "conv=fsync",
    ]);
    const disk = Date.now() - start;
    rmSync(folderFile("dd.bin"));

    console.log(`Binary body of ${MB} MiB (tessarin-headless, then Chromium):`);
    console.log(
      `  host: make_http_request answered in ${hostAnswer} ms; save_response ${hostSave} ms` +
        ` (${((MB / hostSave) * 1000).toFixed(0)} MiB/s) against dd of the same size ${disk} ms` +
        ` (${((MB / disk) * 1000).toFixed(0)} MiB/s); host memory above idle ${hostUsed.toFixed(0)} MB PSS (${(hostUsed / MB).toFixed(1)}x)`,
    );

    // Then the whole path in the page: Send, the Hex view, Save response….
    let crashed = false;
    page.on("crash", () => (crashed = true));
    pids = started();
    idle = pssOf(pids);
    peak = pssPeak(pids);
    const sent = Date.now();
    await page.getByRole("button", { name: "Send", exact: true }).click();
    await page.getByTestId("response-status").waitFor();
    const status = Date.now() - sent;
    // A row is drawn at once and filled when its window of bytes has come.
    const filled = page.locator("[data-hex-row]:not([data-loading])");
    const outcome = await Promise.race([
      filled
        .first()
        .waitFor()
        .then(() => "hex" as const),
      page
        .getByRole("alert")
        .first()
        .waitFor()
        .then(() => "alert" as const),
      until(() => crashed, Date.now() + 600_000).then(() => "crash" as const),
    ]).catch(() => "crash" as const);
    const shown = Date.now() - sent;
    if (outcome !== "hex") {
      const used = peak.stop() - idle;
      const why =
        outcome === "alert" && !crashed
          ? `the body view reported "${await page.getByRole("alert").first().textContent()}"`
          : "the page crashed";
      console.log(
        `  page: status line ${status} ms after Send; then ${why} after ${shown} ms;` +
          ` memory above idle at the peak ${used.toFixed(0)} MB PSS (${(used / MB).toFixed(1)}x)`,
      );
      return;
    }
    const rows = await page.locator("[data-hex-row]").count();
    await page.getByTestId("hex-body").evaluate((el) => (el.scrollTop = el.scrollHeight));
    const lastOffset = (Math.floor((SIZE - 1) / 16) * 16).toString(16).padStart(8, "0");
    const lastRow = await until(async () => {
      const text = (await filled.last().textContent())?.trim();
      return text?.startsWith(lastOffset) ? text : null;
    }, Date.now() + 600_000);
    const windows = (await headless.served()).filter((path) => path.includes(`/bytes/`)).length;

    const saved = folderFile("saved.bin");
    await headless.queueDialogs({ save: [saved] });
    start = Date.now();
    await page.getByRole("button", { name: "Save response…" }).click();
    await until(() => {
      try {
        return statSync(saved).size === SIZE;
      } catch {
        return false;
      }
    }, Date.now() + 600_000);
    await page.getByText("Response saved").first().waitFor();
    const save = Date.now() - start;
    const used = peak.stop() - idle;
    console.log(
      `  page: status line ${status} ms after Send; Hex view drawn after ${shown} ms with ${rows}` +
        ` rows in the page (last "${lastRow}", ${windows} windows of bytes read);` +
        ` Save response… ${save} ms` +
        ` (${((MB / save) * 1000).toFixed(0)} MiB/s); memory above idle at the peak` +
        ` ${used.toFixed(0)} MB PSS, ${(used / MB).toFixed(1)}x the body (target under 4x)`,
    );
  } finally {
    await Promise.all([browser.close(), headless.stop()]);
    rmSync(folder, { recursive: true, force: true });
  }
}, 1_800_000);
