import { execFileSync } from "node:child_process";
import { afterAll, beforeAll, expect, test } from "vitest";

import { startDisplay, type Display } from "../helpers/display.ts";
import { freshDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession } from "../helpers/webdriver.ts";

let display: Display;
let session: AppSession | undefined;
let env: Record<string, string>;
let database: string;

beforeAll(async () => {
  display = await startDisplay();
  const home = freshDir();
  database = `${home}/config/dev.orvendal.tessarin/tessarin.db`;
  env = { ...display.env, ...xdgEnv(home) };
});
afterAll(async () => {
  await session?.stop();
  await display?.stop();
});

const urlValue = (s: AppSession) =>
  s.execute<string | null>(
    "const f = document.querySelector(\"input[aria-label='Request URL']\"); return f && f.value",
  );

const stored = (sql: string) =>
  execFileSync("sqlite3", [database, sql], { encoding: "utf8" }).trim();

test("an unsaved edit, the open tab and the selected request survive a restart of the real app", async () => {
  session = await AppSession.start(env);
  const s = session;
  await s.waitFor(async () => {
    await s.click(await s.findByText("New project"));
    return true;
  });
  await s.type(await s.waitFor(() => s.find("#name")), "Restarted");
  await s.click(await s.findByText("Create Project", "button"));
  await s.dialogGone();
  await s.click(
    await s.waitFor(() => s.find("[data-testid='project-card'][aria-label='Restarted']")),
  );
  await s.click(await s.waitFor(() => s.findByText("New Request", "button")));
  await s.type(await s.waitFor(() => s.find("#request-name")), "Kept");
  await s.click(await s.findByText("Create Request", "button"));
  await s.dialogGone();
  await s.type(
    await s.waitFor(() => s.find("input[aria-label='Request URL']")),
    "http://127.0.0.1:9/unsaved",
  );
  // Written as the user types, after a short pause.
  await s.waitFor(
    async () =>
      stored("SELECT json_extract(data, '$.url') FROM request_drafts") ===
      "http://127.0.0.1:9/unsaved",
  );

  await s.stop();
  session = await AppSession.start(env);
  const again = session;
  expect(await again.waitFor(async () => (await urlValue(again)) || null)).toBe(
    "http://127.0.0.1:9/unsaved",
  );
  expect(
    await again.execute<string>(
      "return document.querySelector(\"button[aria-label='Save Request']\").dataset.dirty",
    ),
  ).toBe("true");
  expect(
    await again.execute<string>(
      "return document.querySelector(\"[role=treeitem][aria-selected=true]\").getAttribute('aria-label')",
    ),
  ).toBe("Kept");
  await again.saveScreenshot("window-drafts-restored");
});
