// "Save as folder…" and "Open folder…" through the dialogs' queue, checked in the files on disk
// and in the database file the app keeps.
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";

import { openApp, showHome } from "../helpers/browser.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";
import { freshDir } from "../helpers/paths.ts";
import { createProject, createRequest, urlField } from "../helpers/workspace.ts";

const app = useBrowserApp();

const sqlite = (sql: string) =>
  execFileSync(
    "sqlite3",
    [join(app.headless.home, "config/dev.orvendal.tessarin/tessarin.db"), sql],
    { encoding: "utf8" },
  ).trim();

const dialogsAsked = async () =>
  ((await (await fetch(`${app.headless.origin}/__dialogs`)).json()) as { kind: string }[]).map(
    (d) => d.kind,
  );

test("a project saved as a folder is written back after an edit and opened again as a project", async () => {
  const dir = freshDir("tessarin-folders-");
  const folder = join(dir, "crew");
  mkdirSync(folder);
  const page = await openApp(app.browser, app.headless);
  await createProject(page, "Crew");
  await createRequest(page, "List", "GET");
  await createRequest(page, "Add", "POST");
  await showHome(page);

  const saveAsFolder = async () => {
    const card = page.getByRole("button", { name: "Crew", exact: true });
    await card.getByRole("button", { name: "Project menu" }).click();
    await page.getByRole("menuitem", { name: "Save as folder…" }).click();
  };
  await app.headless.queueDialogs({ folder: [folder] });
  await saveAsFolder();
  await page
    .getByText(`Saved "Crew" to the folder ${folder} (3 files written, 0 removed)`)
    .waitFor();
  expect(readdirSync(folder).sort()).toEqual([
    ".tessarin-files",
    "Add.request.yaml",
    "List.request.yaml",
    "project.yaml",
  ]);
  const list = readFileSync(join(folder, "List.request.yaml"), "utf8");
  expect(list).toMatch(/^name: List\nmethod: GET\nurl: ""\n/);

  // An edit to one request: the second save asks for no folder and rewrites that file alone.
  await page.getByRole("button", { name: "Crew", exact: true }).click();
  await page.getByText("Add", { exact: true }).click();
  await urlField(page).fill("http://127.0.0.1:9/crew");
  await urlField(page).press("Control+s");
  await page.getByText("Request saved").waitFor();
  await showHome(page);
  await saveAsFolder();
  await page
    .getByText(`Saved "Crew" to the folder ${folder} (1 file written, 0 removed)`)
    .waitFor();
  expect(await dialogsAsked()).toEqual(["folder"]);
  expect(readFileSync(join(folder, "List.request.yaml"), "utf8")).toBe(list);
  expect(readFileSync(join(folder, "Add.request.yaml"), "utf8")).toContain(
    "url: http://127.0.0.1:9/crew\n",
  );

  // Edited by hand: one file broken, one link leading out. The rest comes in as a new project.
  writeFileSync(join(folder, "Broken.request.yaml"), "name: Broken\nmethod: [GET\n");
  mkdirSync(join(dir, "outside"));
  writeFileSync(join(dir, "outside", "Secret.request.yaml"), "name: Secret\n");
  symlinkSync(join(dir, "outside"), join(folder, "Linked"));
  await app.headless.queueDialogs({ folder: [folder] });
  await page.getByRole("button", { name: "Open folder…" }).click();
  const dialog = page.getByRole("dialog", { name: "Import finished" });
  await dialog.waitFor();
  expect(await dialog.textContent()).toContain(
    "Created the project Crew from the Tessarin project folder: 2 requests, 0 folders and 0 environments.",
  );
  const skipped = await dialog.getByRole("listitem").allTextContents();
  expect(skipped).toHaveLength(2);
  expect(skipped[0]).toBe("Linked: a symbolic link, not followed");
  expect(skipped[1]).toMatch(/^Broken\.request\.yaml: not valid YAML: /);
  await dialog.getByRole("button", { name: "OK" }).click();
  await dialog.waitFor({ state: "detached" });
  expect(
    sqlite(
      "SELECT group_concat(r.method || ' ' || r.name || ' ' || r.url, ',') FROM requests r JOIN projects p ON p.uid = r.project_id WHERE p.name = 'Crew' GROUP BY p.uid ORDER BY p.created_at",
    ).split("\n"),
  ).toEqual([
    "GET List ,POST Add http://127.0.0.1:9/crew",
    "GET List ,POST Add http://127.0.0.1:9/crew",
  ]);

  // A folder of a newer layout creates nothing and says why.
  const newer = join(dir, "newer");
  mkdirSync(newer);
  writeFileSync(join(newer, "project.yaml"), "format: tessarin-folder\nversion: 2\nname: Next\n");
  await app.headless.queueDialogs({ folder: [newer] });
  await page.getByRole("button", { name: "Open folder…" }).click();
  await page
    .getByText("Import failed: This project folder has version 2; this Tessarin reads version 1")
    .waitFor();
  expect(sqlite("SELECT count(*) FROM projects")).toBe("2");
  await page.close();
});
