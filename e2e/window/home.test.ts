import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";

import { startDisplay, type Display } from "../helpers/display.ts";
import { freshDir, screenshotDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession } from "../helpers/webdriver.ts";

let display: Display;
let session: AppSession;
let home: string;

beforeAll(async () => {
  display = await startDisplay();
  home = freshDir();
  session = await AppSession.start({ ...display.env, ...xdgEnv(home) });
});
afterAll(async () => {
  await session?.stop();
  await display?.stop();
});

test("a project created in the real app shows its card and lands in the database file", async () => {
  // The main window shows once the splash closes; until then nothing in it can be clicked.
  await session.waitFor(async () => {
    await session.click(await session.findByText("New project"));
    return true;
  });
  expect(await session.findAll("[data-testid='project-card']")).toHaveLength(0);
  const name = await session.waitFor(() => session.find("#name"));
  await session.type(name, "Window journey");
  await session.type(await session.find("#description"), "made through WebDriver");
  await session.click(await session.findByText("Create Project", "button"));

  await session.waitFor(() => session.find("[data-testid='project-card'][aria-label='Window journey']"));
  expect(
    await session.execute<string>(
      "return document.querySelector(\"[data-testid='project-card']\").innerText.trim()",
    ),
  ).toBe("Window journey\nmade through WebDriver");
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(join(screenshotDir, "window-home.png"), await session.screenshot());

  const db = join(home, "config", "dev.orvendal.tessarin", "tessarin.db");
  const rows = execFileSync("sqlite3", [db, "SELECT name, description FROM projects"], { encoding: "utf8" });
  expect(rows.trim()).toBe("Window journey|made through WebDriver");
});
