import { spawn, type ChildProcess } from "node:child_process";
import { createInterface } from "node:readline";

import { freshDir, headlessBinary, withKeyringScript, xdgEnv } from "./paths.ts";

export interface WindowsState {
  main: { visible: boolean; focused: boolean } | null;
  splashscreen: { visible: boolean } | null;
}

export type BridgeReply = { ok: true; value: unknown } | { ok: false; error: unknown };

export interface Headless {
  origin: string;
  keys: { main: string; splashscreen: string };
  /** Root of the XDG folders; the database is under config/dev.orvendal.tessarin/. */
  home: string;
  /** POST /__bridge as the given window would. */
  call(cmd: string, args?: unknown, window?: "main" | "splashscreen"): Promise<BridgeReply>;
  windows(): Promise<WindowsState>;
  opened(): Promise<string[]>;
  /** Message dialogs the app would have shown at start. */
  notices(): Promise<string[]>;
  /** The paths of kept bodies the server has served (the latest thousand), oldest first. */
  served(): Promise<string[]>;
  /** Paths the next file dialogs answer, by kind, in order; a dialog with none left is cancelled. */
  queueDialogs(paths: { open?: string[]; save?: string[]; folder?: string[] }): Promise<void>;
  stop(): Promise<void>;
  /** The server's process id, for reading its memory. */
  pid: number;
  /** Ends the server at once with SIGKILL, as a crash or a power cut would. */
  kill(): Promise<void>;
}

/**
 * Starts tessarin-headless on a fresh (or the given) data folder and waits for its ready line.
 * With `keyring`, it runs on a session bus of its own beside a real gnome-keyring-daemon whose
 * login keyring is unlocked; without, it has no session bus and so no Secret Service.
 */
export async function startHeadless(
  options: { home?: string; keyring?: boolean } = {},
): Promise<Headless> {
  const home = options.home ?? freshDir();
  const [command, args] = options.keyring
    ? ["dbus-run-session", ["--", withKeyringScript, headlessBinary]]
    : [headlessBinary, []];
  // stdin stays a pipe: the server ends when it closes (and then the bus and keyring with it).
  const child: ChildProcess = spawn(command, args, {
    env: { ...process.env, ...xdgEnv(home) },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const line = await new Promise<string>((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`tessarin-headless exited with ${code}`)));
    child.once("error", reject);
  });
  const ready = JSON.parse(line) as { origin: string; keys: Headless["keys"] };
  const end = (signal: NodeJS.Signals) =>
    new Promise<void>((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.once("exit", () => resolve());
      child.kill(signal);
    });
  const get = async (path: string): Promise<unknown> => (await fetch(ready.origin + path)).json();
  return {
    ...ready,
    home,
    async call(cmd, args = {}, window = "main") {
      const response = await fetch(`${ready.origin}/__bridge`, {
        method: "POST",
        // As the page does: a call without the server's own Origin is not the app's.
        headers: { "content-type": "application/json", origin: ready.origin },
        body: JSON.stringify({ key: ready.keys[window], cmd, args }),
      });
      return (await response.json()) as BridgeReply;
    },
    windows: () => get("/__windows") as Promise<WindowsState>,
    opened: () => get("/__opened") as Promise<string[]>,
    notices: () => get("/__notices") as Promise<string[]>,
    served: () => get("/__served") as Promise<string[]>,
    async queueDialogs(paths) {
      const response = await fetch(`${ready.origin}/__dialogs`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify(paths),
      });
      if (response.status !== 200) throw new Error(`/__dialogs answered ${response.status}`);
    },
    // Behind the keyring's bus the server is a grandchild: closing its stdin ends the chain.
    stop: options.keyring
      ? () =>
          new Promise<void>((resolve) => {
            if (child.exitCode !== null || child.signalCode !== null) return resolve();
            child.once("exit", () => resolve());
            child.stdin?.end();
          })
      : () => end("SIGTERM"),
    pid: child.pid!,
    kill: () => end("SIGKILL"),
  };
}
