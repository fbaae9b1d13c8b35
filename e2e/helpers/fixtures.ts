import type { Browser } from "playwright-core";
import { afterAll, beforeAll } from "vitest";

import { launchChromium } from "./browser.ts";
import { startDisplay, type Display } from "./display.ts";
import { startHeadless, type Headless } from "./headless.ts";
import { freshDir, xdgEnv } from "./paths.ts";
import { AppSession } from "./webdriver.ts";

export interface BrowserApp {
  browser: Browser;
  /** Replace it to restart on the same data; the new one is stopped after the file. */
  headless: Headless;
}

/**
 * One Chromium and one tessarin-headless on fresh data for the test file, stopped after it;
 * with `keyring`, beside a real Secret Service (see startHeadless).
 */
export function useBrowserApp(options: { keyring?: boolean } = {}): BrowserApp {
  const app = {} as BrowserApp;
  beforeAll(async () => {
    [app.browser, app.headless] = await Promise.all([
      launchChromium(),
      startHeadless({ keyring: options.keyring }),
    ]);
  });
  afterAll(async () => {
    await Promise.all([app.browser?.close(), app.headless?.stop()]);
  });
  return app;
}

export interface WindowApp {
  session: AppSession;
  /** The private X display the app runs on, for driving native windows (file choosers). */
  display: Display;
  /** The real app's database file, for checking what it stored. */
  database: string;
}

/** The real tessarin on a fresh data folder in a private X display, driven through WebDriver. */
export function useAppWindow(): WindowApp {
  const app = {} as WindowApp;
  beforeAll(async () => {
    app.display = await startDisplay();
    const home = freshDir();
    app.database = `${home}/config/dev.orvendal.tessarin/tessarin.db`;
    app.session = await AppSession.start({ ...app.display.env, ...xdgEnv(home) });
  }, 150_000); // room for three tries at starting the session
  afterAll(async () => {
    await app.session?.stop();
    await app.display?.stop();
  });
  return app;
}
