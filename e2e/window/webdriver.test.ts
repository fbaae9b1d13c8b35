import { expect, test } from "vitest";

import { useAppWindow } from "../helpers/fixtures.ts";

const app = useAppWindow();

test("WebDriver drives the main webview and reaches the bridge from a script", async () => {
  expect(await app.session.title()).toBe("Tessarin");
  expect(await app.session.url()).toBe("tessarin://localhost/index.html");
  const greeting = await app.session.executeAsync<unknown>(
    "const done = arguments[arguments.length - 1];" +
      "window.__BRIDGE__.invoke('greet', { name: 'WebDriver' }).then(done, (e) => done({ error: e }));",
  );
  expect(greeting).toBe("Hello, WebDriver! You've been greeted from Tessarin!");
});
