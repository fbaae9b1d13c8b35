import { spawn, type ChildProcess } from "node:child_process";
import { createServer } from "node:net";

import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { appBinary, screenshotDir } from "./paths.ts";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const port = (server.address() as { port: number }).port;
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

/**
 * For a benchmark's session: the app paints as it does for its users, without GPU compositing.
 * Under automation it keeps WebKit's default compositing (see the shell), which on a machine
 * without a GPU draws through llvmpipe: frames came 100-400 ms apart and the GL threads took
 * CPU from the page, so a benchmark would measure a window no user has.
 */
export const USERS_PAINTING: Record<string, string> = { WEBKIT_DISABLE_COMPOSITING_MODE: "1" };

export interface Element {
  [ELEMENT]: string;
}

/** A W3C WebDriver session on the real tessarin, through Debian's WebKitWebDriver. */
export class AppSession {
  private constructor(
    private readonly base: string,
    private readonly driver: ChildProcess,
  ) {}

  /**
   * Starts WebKitWebDriver with `env` (display, XDG folders) and opens a session on the app.
   * A start that hangs (seen on a loaded machine, twice in a row once) is abandoned and tried
   * again, up to three times in all.
   */
  static async start(env: Record<string, string>): Promise<AppSession> {
    let failure: unknown;
    for (let attempt = 0; attempt < 3; attempt++) {
      try {
        return await AppSession.startOnce(env);
      } catch (error) {
        failure = error;
      }
    }
    throw failure;
  }

  private static async startOnce(env: Record<string, string>): Promise<AppSession> {
    const port = await freePort();
    // Its own process group, so that the app it launched goes with it.
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      env: { ...process.env, ...env },
      stdio: "ignore",
      detached: true,
    });
    const root = `http://127.0.0.1:${port}`;
    try {
      for (let i = 0; i < 200; i++) {
        try {
          await fetch(`${root}/status`);
          break;
        } catch {
          await new Promise((r) => setTimeout(r, 25));
        }
      }
      const response = await fetch(`${root}/session`, {
        method: "POST",
        body: JSON.stringify({
          capabilities: {
            alwaysMatch: {
              "webkitgtk:browserOptions": { binary: appBinary, args: ["--automation"] },
            },
          },
        }),
        signal: AbortSignal.timeout(25_000),
      });
      const body = (await response.json()) as { value: { sessionId?: string; message?: string } };
      if (!body.value.sessionId)
        throw new Error(`no WebDriver session: ${JSON.stringify(body.value)}`);
      return new AppSession(`${root}/session/${body.value.sessionId}`, driver);
    } catch (error) {
      AppSession.killGroup(driver);
      throw error;
    }
  }

  private static killGroup(driver: ChildProcess): void {
    try {
      process.kill(-driver.pid!, "SIGKILL");
    } catch {
      // already gone
    }
  }

  async command<T = unknown>(
    method: "GET" | "POST" | "DELETE",
    path: string,
    body?: unknown,
  ): Promise<T> {
    const response = await fetch(this.base + path, {
      method,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok)
      throw new Error(`${method} ${path}: ${json.value.error}: ${json.value.message}`);
    return json.value;
  }

  title = () => this.command<string>("GET", "/title");
  url = () => this.command<string>("GET", "/url");

  /** Runs `body` as an async function; it gets `done` as its last argument. */
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command<T>("POST", "/execute/async", { script, args });
  }
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.command<T>("POST", "/execute/sync", { script, args });
  }

  async find(css: string): Promise<Element> {
    return this.command<Element>("POST", "/element", { using: "css selector", value: css });
  }
  async findAll(css: string): Promise<Element[]> {
    return this.command<Element[]>("POST", "/elements", { using: "css selector", value: css });
  }
  /** The first element whose visible text contains `text`, searched with XPath. */
  async findByText(text: string, tag = "*"): Promise<Element> {
    return this.command<Element>("POST", "/element", {
      using: "xpath",
      value: `//${tag}[contains(normalize-space(.), ${JSON.stringify(text)})][not(.//${tag}[contains(normalize-space(.), ${JSON.stringify(text)})])]`,
    });
  }
  click = (el: Element) => this.command("POST", `/element/${el[ELEMENT]}/click`, {});
  type = (el: Element, text: string) =>
    this.command("POST", `/element/${el[ELEMENT]}/value`, { text });
  text = (el: Element) => this.command<string>("GET", `/element/${el[ELEMENT]}/text`);
  /** Ctrl+`key` to the focused element: Control is held while the key goes down and up. */
  ctrl = (key: string) =>
    this.command("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: [
            { type: "keyDown", value: "\uE009" },
            { type: "keyDown", value: key },
            { type: "keyUp", value: key },
            { type: "keyUp", value: "\uE009" },
          ],
        },
      ],
    });
  screenshot = async () => Buffer.from(await this.command<string>("GET", "/screenshot"), "base64");
  /** Saves the webview's screenshot under build/screenshots/ for people to look at. */
  async saveScreenshot(name: string): Promise<void> {
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(join(screenshotDir, `${name}.png`), await this.screenshot());
  }

  async waitFor<T>(
    probe: () => Promise<T | undefined | null | false>,
    timeoutMs = 20_000,
  ): Promise<T> {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        const value = await probe();
        if (value) return value;
      } catch {
        // not there yet
      }
      if (Date.now() > end) throw new Error("timed out waiting in the app");
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  /** Waits until no dialog is open: the page behind takes keys only once it has gone. */
  async dialogGone(): Promise<void> {
    await this.waitFor(async () => (await this.findAll("[role=dialog]")).length === 0);
  }

  async stop(): Promise<void> {
    try {
      await fetch(this.base, { method: "DELETE" });
    } finally {
      await new Promise<void>((resolve) => {
        if (this.driver.exitCode !== null) return resolve();
        this.driver.once("exit", () => resolve());
        this.driver.kill("SIGTERM");
      });
      AppSession.killGroup(this.driver);
    }
  }
}
