import type { Browser } from "playwright-core";
import { afterAll, beforeAll } from "vitest";

import { launchChromium } from "./browser.ts";
import { startHeadless, type Headless } from "./headless.ts";

export interface BrowserApp {
  browser: Browser;
  /** Replace it to restart on the same data; the new one is stopped after the file. */
  headless: Headless;
}

/** One Chromium and one tessarin-headless on fresh data for the test file, stopped after it. */
export function useBrowserApp(): BrowserApp {
  const app = {} as BrowserApp;
  beforeAll(async () => {
    [app.browser, app.headless] = await Promise.all([launchChromium(), startHeadless()]);
  });
  afterAll(async () => {
    await Promise.all([app.browser?.close(), app.headless?.stop()]);
  });
  return app;
}
