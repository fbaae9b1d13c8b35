import { afterAll, beforeAll, expect, test } from "vitest";

import { startDisplay, type Display } from "../helpers/display.ts";
import { freshDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession } from "../helpers/webdriver.ts";

let display: Display;
let session: AppSession;

beforeAll(async () => {
  display = await startDisplay();
  session = await AppSession.start({ ...display.env, ...xdgEnv(freshDir()) });
});
afterAll(async () => {
  await session?.stop();
  await display?.stop();
});

test("WebDriver drives the main webview and reaches the bridge from a script", async () => {
  expect(await session.title()).toBe("Tessarin");
  expect(await session.url()).toBe("tessarin://localhost/index.html");
  const greeting = await session.executeAsync<unknown>(
    "const done = arguments[arguments.length - 1];" +
      "window.__BRIDGE__.invoke('greet', { name: 'WebDriver' }).then(done, (e) => done({ error: e }));",
  );
  expect(greeting).toBe("Hello, WebDriver! You've been greeted from Tessarin!");
});
