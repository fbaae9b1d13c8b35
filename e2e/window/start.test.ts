import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, test } from "vitest";

import { closeWindow, displayForFile, screenshotScreen, waitFor } from "../helpers/display.ts";
import { freshDir } from "../helpers/paths.ts";

const desktop = displayForFile();
const { launch } = desktop;
const ofProcess = desktop.windowsOf;
const x = (command: string, args: string[]) =>
  execFileSync(command, args, { env: { ...process.env, ...desktop.display.env } });

/** The window's pixels as RGB triples. */
function pixels(id: string): Buffer {
  const png = x("import", ["-window", id, "png:-"]);
  return execFileSync("convert", ["png:-", "-depth", "8", "rgb:-"], {
    input: png,
    maxBuffer: 1 << 26,
  });
}

/** How many pixels lie within `tolerance` of the colour, per channel. */
function count(rgb: Buffer, colour: number, tolerance = 24): number {
  const [r, g, b] = [(colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff];
  let n = 0;
  for (let i = 0; i + 2 < rgb.length; i += 3) {
    if (
      Math.abs(rgb[i] - r) <= tolerance &&
      Math.abs(rgb[i + 1] - g) <= tolerance &&
      Math.abs(rgb[i + 2] - b) <= tolerance
    )
      n++;
  }
  return n;
}

const mainWindow = (pid: number | undefined) =>
  waitFor(() => {
    const mine = ofProcess(pid).filter(
      (w) => w.title === "Tessarin" && windowType(w.id) === "NORMAL",
    );
    return mine.length === 1 && mine[0];
  }, 60_000);

function windowType(id: string): string {
  const out = x("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE"]).toString();
  return /_NET_WM_WINDOW_TYPE_(\w+)/.exec(out)?.[1] ?? "NORMAL";
}

describe("start", () => {
  test("the splash paints the logo's colours before the main window replaces it", async () => {
    const app = launch(freshDir());
    const splash = await waitFor(() =>
      ofProcess(app.child.pid).find((w) => w.title !== "Tessarin"),
    );
    const shot = pixels(splash.id);
    // Taken while the splash was still the only window of the app.
    expect(ofProcess(app.child.pid).map((w) => w.id)).toEqual([splash.id]);
    screenshotScreen(desktop.display, "window-splash-paints");
    expect(shot.length).toBe(400 * 260 * 3);
    expect(count(shot, 0x0e61b1), "the shell's blue").toBeGreaterThan(400);
    expect(count(shot, 0x3fa796), "the head's green").toBeGreaterThan(150);
    expect(count(shot, 0x006bff, 40), "the ring's blue").toBeGreaterThan(20);

    const main = await mainWindow(app.child.pid);
    expect(ofProcess(app.child.pid).map((w) => w.id)).toEqual([main.id]);
    closeWindow(desktop.display, main.id);
    expect(await app.exited).toBe(0);
  });

  test("a database file that is not a database: a dialog, the file kept, a fresh start", async () => {
    const home = freshDir();
    const dir = join(home, "config", "dev.orvendal.tessarin");
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, "tessarin.db"), "my notes, not a database\n");
    const app = launch(home);

    const dialog = await waitFor(() =>
      ofProcess(app.child.pid).find((w) => w.title === "Tessarin" && windowType(w.id) === "DIALOG"),
    );
    screenshotScreen(desktop.display, "window-unreadable-database-dialog");
    expect(readdirSync(dir).filter((n) => n.startsWith("tessarin.db.unreadable-"))).toHaveLength(1);
    // The app goes on: the page opens the fresh database and the main window appears.
    const main = await mainWindow(app.child.pid);
    const tables = execFileSync(
      "sqlite3",
      [join(dir, "tessarin.db"), "SELECT count(*) FROM settings"],
      {
        encoding: "utf8",
      },
    );
    expect(Number(tables.trim())).toBeGreaterThan(0);
    closeWindow(desktop.display, dialog.id);
    await waitFor(() => !ofProcess(app.child.pid).some((w) => w.id === dialog.id));
    closeWindow(desktop.display, main.id);
    expect(await app.exited).toBe(0);
  });
});
