import { execFileSync } from "node:child_process";
import {
  closeSync,
  mkdirSync,
  openSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";

import { launchChromium, openApp, screenshot } from "../helpers/browser.ts";
import { sql } from "../helpers/database.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import { freshDir } from "../helpers/paths.ts";

const DB = "sqlite:tessarin.db";
const dataDir = (home: string) => join(home, "config", "dev.orvendal.tessarin");

let browser: Browser;
const mounts: string[] = [];
const servers: Headless[] = [];

/** Mounts a tmpfs at `dir`; false where this machine does not let the tests mount. */
function mountTmpfs(dir: string, options: string): boolean {
  mkdirSync(dir, { recursive: true });
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", options, "tmpfs", dir], { stdio: "pipe" });
  } catch (error) {
    console.warn(`skipped: mounting a small file system is not permitted here (${String(error)})`);
    return false;
  }
  mounts.push(dir);
  return true;
}

async function start(home: string): Promise<Headless> {
  const headless = await startHeadless({ home });
  servers.push(headless);
  return headless;
}

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await Promise.all([browser?.close(), ...servers.map((s) => s.stop())]);
  for (const dir of mounts) execFileSync("umount", ["-l", dir]);
});

/** Writes a file until the file system refuses one more byte. */
function fillUp(file: string): void {
  const fd = openSync(file, "w");
  try {
    for (const size of [1 << 20, 1 << 16, 1 << 12, 1]) {
      const chunk = Buffer.alloc(size, 1);
      try {
        for (;;) writeSync(fd, chunk);
      } catch (error) {
        if ((error as NodeJS.ErrnoException).code !== "ENOSPC") throw error;
      }
    }
  } finally {
    closeSync(fd);
  }
}

const urlField = (page: Page) => page.getByRole("textbox", { name: "Request URL" });

async function saveWith(page: Page, url: string): Promise<void> {
  await urlField(page).fill(url);
  await page.keyboard.press("Control+s");
}

async function storedUrls(headless: Headless): Promise<string[]> {
  const rows = await sql(headless, "SELECT url FROM requests ORDER BY url");
  return rows.map((row) => String(row.url));
}

describe("disk faults", () => {
  test("a full disk: a clear toast, nothing lost, saving again once there is room", async (ctx) => {
    const home = freshDir();
    if (!mountTmpfs(join(home, "config"), "size=4m,mode=0700")) return ctx.skip();
    const headless = await start(home);
    const page = await openApp(browser, headless);
    await page.getByText("New project", { exact: true }).click();
    await page.getByPlaceholder("My Awesome API").fill("Full disk");
    await page.getByRole("button", { name: "Create Project" }).click();
    await page.getByRole("button", { name: "Full disk", exact: true }).click();
    await page.getByRole("button", { name: "New Request" }).click();
    await page.getByPlaceholder("e.g. Get User Profile").fill("Kept");
    await page.getByPlaceholder("e.g. Get User Profile").press("Enter");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await saveWith(page, "http://127.0.0.1/kept");
    await expect.poll(() => page.getByText("Request saved").count()).toBeGreaterThan(0);
    expect(await storedUrls(headless)).toEqual(["http://127.0.0.1/kept"]);

    const filler = join(dataDir(home), "filler");
    fillUp(filler);
    await saveWith(page, "http://127.0.0.1/later");
    const full = page.getByText(
      "Could not save: the disk is full. Free some space and save again.",
    );
    await expect.poll(() => full.count()).toBeGreaterThan(0);
    await screenshot(page, "disk-full-toast");
    // What was saved before is still there, and the edit is still in the editor, unsaved.
    expect(await storedUrls(headless)).toEqual(["http://127.0.0.1/kept"]);
    expect(await urlField(page).inputValue()).toBe("http://127.0.0.1/later");

    rmSync(filler);
    await page.getByText("Request saved").first().waitFor({ state: "detached", timeout: 30_000 });
    await page.keyboard.press("Control+s");
    await expect.poll(() => page.getByText("Request saved").count()).toBeGreaterThan(0);
    expect(await storedUrls(headless)).toEqual(["http://127.0.0.1/later"]);
    await headless.stop();
    const file = join(dataDir(home), "tessarin.db");
    expect(
      execFileSync("sqlite3", [file, "PRAGMA integrity_check"], { encoding: "utf8" }).trim(),
    ).toBe("ok");
  });

  const unreadable: Array<{ name: string; spoil: (file: string) => void }> = [
    {
      name: "a text file",
      spoil: (file) => writeFileSync(file, "these are my notes, not a database\n"),
    },
    {
      name: "an empty-looking header",
      spoil: (file) => writeFileSync(file, Buffer.alloc(8192, 0xff)),
    },
    {
      name: "a database with a damaged schema page",
      spoil: (file) => {
        execFileSync("sqlite3", [file, "CREATE TABLE t(a); INSERT INTO t VALUES (1);"]);
        const bytes = readFileSync(file);
        bytes.fill(0x5a, 100, 4096); // page 1 after the header: the schema's b-tree
        writeFileSync(file, bytes);
      },
    },
  ];

  test.each(unreadable)(
    "$name at start is kept aside and a fresh database is made",
    async ({ spoil }) => {
      const home = freshDir();
      mkdirSync(dataDir(home), { recursive: true });
      const file = join(dataDir(home), "tessarin.db");
      spoil(file);
      const original = readFileSync(file);
      const headless = await start(home);

      const notices = await headless.notices();
      expect(notices).toHaveLength(1);
      expect(notices[0]).toMatch(
        /^The database file could not be read: it is damaged or it is not a database\. It was kept as .*tessarin\.db\.unreadable-\d{8}-\d{6} and Tessarin started with a new, empty database\.$/,
      );
      const kept = readdirSync(dataDir(home)).filter((name) =>
        name.startsWith("tessarin.db.unreadable-"),
      );
      expect(kept).toHaveLength(1);
      expect(notices[0]).toContain(join(dataDir(home), kept[0]));
      expect(readFileSync(join(dataDir(home), kept[0])).equals(original)).toBe(true);

      expect(await headless.call("plugin:sql|load", { db: DB })).toEqual({ ok: true, value: DB });
      const [settings] = await sql(headless, "SELECT count(*) AS n FROM settings");
      expect(settings?.n).toBeGreaterThan(0);
      await headless.stop();
      // A second start finds the fresh file readable and says nothing.
      const again = await start(home);
      expect(await again.notices()).toEqual([]);
      await again.stop();
    },
  );

  test("a data folder that cannot be written: a clear message, and the host keeps going", async (ctx) => {
    const home = freshDir();
    if (!mountTmpfs(dataDir(home), "size=1m,ro")) return ctx.skip();
    const headless = await start(home);
    expect(await headless.notices()).toEqual([
      `Tessarin cannot write to its data folder ${dataDir(home)} (Read-only file system). Nothing you change can be saved until this is fixed.`,
    ]);
    const load = await headless.call("plugin:sql|load", { db: DB });
    expect(load.ok).toBe(false);
    expect(await headless.call("greet", { name: "ro" })).toEqual({
      ok: true,
      value: "Hello, ro! You've been greeted from Tessarin!",
    });
    // The app itself starts: the splash goes and the home screen shows.
    const page = await openApp(browser, headless);
    await expect.poll(() => headless.windows().then((w) => w.main?.visible)).toBe(true);
    await page.close();
  });
});
