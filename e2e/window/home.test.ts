import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";

import { startDisplay, type Display } from "../helpers/display.ts";
import { freshDir, xdgEnv } from "../helpers/paths.ts";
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
  const newCard = await session.waitFor(() => session.findByText("New project"));
  expect(await session.findAll("[data-testid='project-card']")).toHaveLength(0);
  await session.click(newCard);
  const name = await session.waitFor(() => session.find("#name"));
  await session.type(name, "Window journey");
  await session.type(await session.find("#description"), "made through WebDriver");
  await session.click(await session.findByText("Create Project", "button"));

  const card = await session.waitFor(() => session.find("[data-testid='project-card'][aria-label='Window journey']"));
  expect(await session.text(card)).toContain("made through WebDriver");

  const db = join(home, "config", "dev.orvendal.tessarin", "tessarin.db");
  const rows = execFileSync("sqlite3", [db, "SELECT name, description FROM projects"], { encoding: "utf8" });
  expect(rows.trim()).toBe("Window journey|made through WebDriver");
});
