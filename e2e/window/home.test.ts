import { execFileSync } from "node:child_process";
import { expect, test } from "vitest";

import { useAppWindow } from "../helpers/fixtures.ts";

const app = useAppWindow();

test("a project created in the real app shows its card and lands in the database file", async () => {
  // The main window shows once the splash closes; until then nothing in it can be clicked.
  await app.session.waitFor(async () => {
    await app.session.click(await app.session.findByText("New project"));
    return true;
  });
  expect(await app.session.findAll("[data-testid='project-card']")).toHaveLength(0);
  const name = await app.session.waitFor(() => app.session.find("#name"));
  await app.session.type(name, "Window journey");
  await app.session.type(await app.session.find("#description"), "made through WebDriver");
  await app.session.click(await app.session.findByText("Create Project", "button"));
  await app.session.dialogGone();

  await app.session.waitFor(() =>
    app.session.find("[data-testid='project-card'][aria-label='Window journey']"),
  );
  expect(
    await app.session.execute<string>(
      "return document.querySelector(\"[data-testid='project-card']\").innerText.trim()",
    ),
  ).toBe("Window journey\nmade through WebDriver");
  await app.session.saveScreenshot("window-home");

  const rows = execFileSync("sqlite3", [app.database, "SELECT name, description FROM projects"], {
    encoding: "utf8",
  });
  expect(rows.trim()).toBe("Window journey|made through WebDriver");
});
