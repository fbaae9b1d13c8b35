import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll } from "vitest";

import { appBinary, screenshotDir, xdgEnv } from "./paths.ts";

export interface Display {
  name: string;
  env: Record<string, string>;
  stop(): Promise<void>;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function stopChild(child: ChildProcess): Promise<void> {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

/** A private X server (Xvfb, 1920x1080) with openbox as its window manager. */
export async function startDisplay(): Promise<Display> {
  // Xvfb picks a free display number itself and writes it to fd 3: no race with another test
  // run that picked the same number at the same moment.
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    },
  );
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    xvfb.stdio[3]!.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve(text.trim());
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
  const name = `:${number}`;
  const env = { DISPLAY: name, DBUS_SESSION_BUS_ADDRESS: "disabled:" };
  const wm = spawn("openbox", ["--sm-disable"], {
    env: { ...process.env, ...env },
    stdio: "ignore",
  });
  // openbox is ready once it publishes its client list.
  for (let i = 0; i < 400; i++) {
    try {
      execFileSync("wmctrl", ["-l"], { env: { ...process.env, ...env }, stdio: "pipe" });
      break;
    } catch {
      await sleep(25);
    }
  }
  return {
    name,
    env,
    async stop() {
      await stopChild(wm);
      await stopChild(xvfb);
    },
  };
}

export interface XWindow {
  id: string;
  pid: number;
  title: string;
}

function x(display: Display, command: string, args: string[]): string {
  return execFileSync(command, args, { env: { ...process.env, ...display.env }, encoding: "utf8" });
}

/** Windows the window manager shows (mapped, managed), with their process ids. */
export function managedWindows(display: Display): XWindow[] {
  // A window that goes away while wmctrl reads it makes wmctrl fail: read again.
  let listing: string;
  for (let attempt = 0; ; attempt++) {
    try {
      listing = x(display, "wmctrl", ["-l", "-p"]);
      break;
    } catch (error) {
      if (attempt >= 20) throw error;
      execFileSync("sleep", ["0.05"]);
    }
  }
  return listing
    .split("\n")
    .filter(Boolean)
    .map((line) => {
      const [id, , pid, , ...title] = line.split(/\s+/);
      return { id: id, pid: Number(pid), title: title.join(" ") };
    });
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The client area's absolute position and size. */
export function geometry(display: Display, id: string): Geometry {
  const info = x(display, "xwininfo", ["-id", id]);
  const read = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)![1]);
  return {
    x: read("Absolute upper-left X"),
    y: read("Absolute upper-left Y"),
    width: read("Width"),
    height: read("Height"),
  };
}

/** left, right, top, bottom frame sizes the window manager drew around the window. */
export function frameExtents(display: Display, id: string): number[] {
  const out = x(display, "xprop", ["-id", id, "_NET_FRAME_EXTENTS"]);
  const match = /=\s*(.*)$/.exec(out.trim());
  return match ? match[1].split(",").map((n) => Number(n.trim())) : [0, 0, 0, 0];
}

export function resizeWindow(display: Display, id: string, width: number, height: number): void {
  x(display, "xdotool", ["windowsize", id, String(width), String(height)]);
}

export function closeWindow(display: Display, id: string): void {
  x(display, "wmctrl", ["-i", "-c", id]);
}

/** Saves the whole screen under build/screenshots/. */
export function screenshotScreen(display: Display, name: string): string {
  mkdirSync(screenshotDir, { recursive: true });
  const path = join(screenshotDir, `${name}.png`);
  x(display, "import", ["-window", "root", path]);
  return path;
}

export async function waitFor<T>(
  probe: () => T | undefined | null | false,
  timeoutMs = 20_000,
  everyMs = 20,
): Promise<T> {
  const end = Date.now() + timeoutMs;
  let lastError: unknown;
  for (;;) {
    try {
      const value = probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > end)
      throw new Error(
        `timed out waiting${lastError ? `: ${lastError instanceof Error ? lastError.message : JSON.stringify(lastError)}` : ""}`,
      );
    await sleep(everyMs);
  }
}

/**
 * Answers the GTK file chooser titled `title` the way a user can: Ctrl+L, the path typed into
 * the location field, Enter. Waits for the chooser to appear and then to go away.
 */
export async function answerFileChooser(
  display: Display,
  title: string,
  path: string,
): Promise<void> {
  const chooser = await waitFor(() => managedWindows(display).find((w) => w.title === title));
  x(display, "xdotool", ["windowactivate", "--sync", chooser.id]);
  // Keys through XTEST to the focused window: GTK ignores events sent to a window directly.
  x(display, "xdotool", ["key", "ctrl+l"]);
  x(display, "xdotool", ["type", "--delay", "10", path]);
  screenshotScreen(display, "window-file-chooser");
  // The first Enter may only take the location's completion (a folder's "/"); Enter again
  // while the chooser is still open, as a user would.
  const open = () => managedWindows(display).some((w) => w.id === chooser.id);
  for (let attempt = 0; attempt < 5 && open(); attempt++) {
    x(display, "xdotool", ["key", "Return"]);
    await waitFor(() => !open(), 3_000).catch(() => undefined);
  }
  await waitFor(() => !managedWindows(display).some((w) => w.id === chooser.id));
}

export interface LaunchedApp {
  child: ChildProcess;
  exited: Promise<number | null>;
}

/** Starts the real app on this display with its data under `home`. */
export function launchApp(display: Display, home: string): LaunchedApp {
  const child = spawn(appBinary, [], {
    env: { ...process.env, ...display.env, ...xdgEnv(home) },
    stdio: ["ignore", "ignore", "inherit"],
  });
  const exited = new Promise<number | null>((resolve) =>
    child.once("exit", (code) => resolve(code)),
  );
  return { child, exited };
}

/** The managed windows that belong to one process. */
export function windowsOf(display: Display, pid: number | undefined): XWindow[] {
  return managedWindows(display).filter((w) => w.pid === pid);
}

export interface FileDisplay {
  /** The display; only inside the file's tests. */
  readonly display: Display;
  /** Starts the real app on it with its data under `home`. */
  launch: (home: string) => LaunchedApp;
  /** Its managed windows that belong to one process. */
  windowsOf: (pid: number | undefined) => XWindow[];
}

/** One display for a test file: started before its tests and stopped after them. */
export function displayForFile(): FileDisplay {
  let current: Display | undefined;
  beforeAll(async () => {
    current = await startDisplay();
  });
  afterAll(async () => {
    await current?.stop();
  });
  const display = () => {
    if (!current) throw new Error("the display is started before the tests");
    return current;
  };
  return {
    get display() {
      return display();
    },
    launch: (home) => launchApp(display(), home),
    windowsOf: (pid) => windowsOf(display(), pid),
  };
}
