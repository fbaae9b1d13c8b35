import { execFileSync } from "node:child_process";

import { describe, expect, test } from "vitest";

import {
  closeWindow,
  displayForFile,
  frameExtents,
  geometry,
  resizeWindow,
  screenshotScreen,
  waitFor,
} from "../helpers/display.ts";
import { freshDir } from "../helpers/paths.ts";

const desktop = displayForFile();
const { launch } = desktop;
const ofProcess = desktop.windowsOf;

describe("the real app in a desktop session", () => {
  test("shows the splash alone, then the main window, and exits with 0 when it closes", async () => {
    const started = performance.now();
    const app = launch(freshDir());

    // At first only the splash is on screen: undecorated, 400x260, centred.
    const [splash] = await waitFor(() => {
      const mine = ofProcess(app.child.pid);
      return mine.length > 0 && mine;
    });
    const splashShown = performance.now() - started;
    expect(splash.title).not.toBe("Tessarin");
    const splashBox = geometry(desktop.display, splash.id);
    expect(frameExtents(desktop.display, splash.id)).toEqual([0, 0, 0, 0]);
    expect(splashBox).toEqual({
      x: (1920 - 400) / 2,
      y: (1080 - 260) / 2,
      width: 400,
      height: 260,
    });
    screenshotScreen(desktop.display, "window-1-splash");

    // The page asks for the splash to close; the main window replaces it.
    const main = await waitFor(() => {
      const mine = ofProcess(app.child.pid);
      return mine.length === 1 && mine[0].title === "Tessarin" && mine[0];
    });
    const mainShown = performance.now() - started;
    const box = geometry(desktop.display, main.id);
    expect([box.width, box.height]).toEqual([1280, 720]);
    const [left, right, top, bottom] = frameExtents(desktop.display, main.id);
    expect(left + right + top + bottom).toBeGreaterThan(0);
    expect(Math.abs(box.x - (1920 - 1280) / 2)).toBeLessThanOrEqual(left + right + 2);
    expect(Math.abs(box.y - (1080 - 720) / 2)).toBeLessThanOrEqual(top + bottom + 2);
    // The main window is kept in the screenshot once the home screen is drawn in it: a blank
    // window has a few hundred colours on this screen, the drawn page thousands.
    await waitFor(() => {
      const shot = screenshotScreen(desktop.display, "window-2-main");
      return Number(execFileSync("convert", [shot, "-format", "%k", "info:"]).toString()) > 1000;
    });

    // The minimum size holds against a smaller request.
    resizeWindow(desktop.display, main.id, 500, 400);
    const shrunk = await waitFor(() => {
      const now = geometry(desktop.display, main.id);
      return (now.width !== box.width || now.height !== box.height) && now;
    });
    expect(shrunk.width).toBeGreaterThanOrEqual(960);
    expect(shrunk.height).toBeGreaterThanOrEqual(640);

    console.log(
      `start-up: splash shown after ${splashShown.toFixed(0)} ms, main window after ${mainShown.toFixed(0)} ms`,
    );
    closeWindow(desktop.display, main.id);
    expect(await app.exited).toBe(0);
  });

  test("a second copy runs as its own process on the same data", async () => {
    const home = freshDir();
    const first = launch(home);
    const second = launch(home);
    const mains = await Promise.all(
      [first, second].map((app) =>
        waitFor(() => {
          const mine = ofProcess(app.child.pid);
          return mine.length === 1 && mine[0].title === "Tessarin" && mine[0];
        }, 40_000),
      ),
    );
    expect(first.child.pid).not.toBe(second.child.pid);
    closeWindow(desktop.display, mains[0].id);
    expect(await first.exited).toBe(0);
    // The other copy is untouched by the first one's exit.
    expect(second.child.exitCode).toBeNull();
    expect(ofProcess(second.child.pid)).toHaveLength(1);
    closeWindow(desktop.display, mains[1].id);
    expect(await second.exited).toBe(0);
  });
});
