// After a restart of the real app, "Save as folder…" asks again in GTK's own chooser, and the
// chooser opens in the folder the project was saved to: a name typed without a path (as a user
// picks a folder beside the ones shown) is taken from there.
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";

import {
  answerFileChooser,
  managedWindows,
  startDisplay,
  waitFor,
  type Display,
} from "../helpers/display.ts";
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
  // A chooser that does not start in the project's folder starts in the home folder: a fresh
  // one, so that a failing run writes nothing outside it.
  env = { ...display.env, ...xdgEnv(home), HOME: home };
});
afterAll(async () => {
  await session?.stop();
  await display?.stop();
});

const CHOOSER = 'Save "Kept place" as folder';

const remembered = () =>
  execFileSync(
    "sqlite3",
    [database, "SELECT value FROM ui_state WHERE key LIKE 'project_folder:%'"],
    { encoding: "utf8" },
  ).trim();

async function saveAsFolder(s: AppSession): Promise<void> {
  await s.click(
    await s.waitFor(() =>
      s.find(
        "[data-testid='project-card'][aria-label='Kept place'] button[aria-label='Project menu']",
      ),
    ),
  );
  await s.click(await s.waitFor(() => s.findByText("Save as folder…", "button")));
}

test("after a restart the folder chooser opens where the project was saved, and nothing is written before a folder is chosen", async () => {
  const folder = join(freshDir("tessarin-start-folder-"), "kept place");
  mkdirSync(folder);

  session = await AppSession.start(env);
  const first = session;
  await first.waitFor(async () => {
    await first.click(await first.findByText("New project"));
    return true;
  });
  await first.type(await first.waitFor(() => first.find("#name")), "Kept place");
  await first.click(await first.findByText("Create Project", "button"));
  await first.dialogGone();
  await saveAsFolder(first);
  await answerFileChooser(display, CHOOSER, folder);
  await first.waitFor(() =>
    first.findByText(`to the folder ${folder} (1 file written, 0 removed)`),
  );
  await waitFor(() => remembered().includes(folder));

  await first.stop();
  session = await AppSession.start(env);
  const again = session;
  const inner = join(folder, "inner");
  mkdirSync(inner);
  await saveAsFolder(again);
  // The chooser is up and waits for an answer: nothing may have been written meanwhile.
  await waitFor(() => managedWindows(display).some((w) => w.title === CHOOSER));
  expect(readdirSync(inner)).toEqual([]);
  await answerFileChooser(display, CHOOSER, "inner");
  await again.waitFor(() => again.findByText(`to the folder ${inner} (1 file written, 0 removed)`));
  expect(readFileSync(join(inner, "project.yaml"), "utf8")).toContain("name: Kept place\n");
});
