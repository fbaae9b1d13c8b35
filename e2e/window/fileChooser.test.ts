// The real GTK file chooser of the real app, answered by typing a path (Ctrl+L) as a user can:
// a folder chosen for "Save as folder…" and "Open folder…", a file chosen for "Import".
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";

import { answerFileChooser } from "../helpers/display.ts";
import { useAppWindow } from "../helpers/fixtures.ts";
import { freshDir } from "../helpers/paths.ts";

const app = useAppWindow();

const projects = () =>
  execFileSync("sqlite3", [app.database, "SELECT name FROM projects ORDER BY name"], {
    encoding: "utf8",
  })
    .trim()
    .split("\n");

/** Waits for the Import finished dialog, answers its text and closes it. */
async function importFinished(): Promise<string> {
  const dialog = await app.session.waitFor(() => app.session.find("[role='dialog']"));
  const text = await app.session.text(dialog);
  await app.session.click(await app.session.findByText("OK", "button"));
  await app.session.waitFor(
    async () => (await app.session.findAll("[role='dialog']")).length === 0,
  );
  return text;
}

test("folders and files are chosen in GTK's own file chooser", async () => {
  const dir = freshDir("tessarin-chooser-");
  const folder = join(dir, "shared project");
  mkdirSync(folder);
  const file = join(dir, "trip.tessarin.json");
  writeFileSync(
    file,
    JSON.stringify({
      format: "tessarin-project",
      version: 1,
      project: { name: "Trip", description: "", icon_color: "" },
      folders: [],
      requests: [],
      environments: [],
    }),
  );

  await app.session.waitFor(async () => {
    await app.session.click(await app.session.findByText("New project"));
    return true;
  });
  await app.session.type(await app.session.waitFor(() => app.session.find("#name")), "Chooser");
  await app.session.click(await app.session.findByText("Create Project", "button"));
  await app.session.dialogGone();
  await app.session.waitFor(() =>
    app.session.find("[data-testid='project-card'][aria-label='Chooser']"),
  );

  await app.session.click(await app.session.find("button[aria-label='Project menu']"));
  await app.session.click(await app.session.findByText("Save as folder…", "button"));
  await answerFileChooser(app.display, 'Save "Chooser" as folder', folder);
  await app.session.waitFor(() =>
    // XPath has no escapes for the quotes around the name: the rest of the notice.
    app.session.findByText(`to the folder ${folder} (1 file written, 0 removed)`),
  );
  expect(readFileSync(join(folder, "project.yaml"), "utf8")).toContain("name: Chooser\n");

  await app.session.click(await app.session.findByText("Import", "button"));
  await answerFileChooser(app.display, "Import", file);
  expect(await importFinished()).toContain(
    "Created the project Trip from the Tessarin project file",
  );

  await app.session.click(await app.session.findByText("Open folder…", "button"));
  await answerFileChooser(app.display, "Open folder", folder);
  expect(await importFinished()).toContain(
    "Created the project Chooser from the Tessarin project folder",
  );
  expect(projects()).toEqual(["Chooser", "Chooser", "Trip"]);
});
