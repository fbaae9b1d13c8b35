// Export and import through the dialogs' queue, checked in the files written and in the
// database file the app keeps.
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { openApp, showHome } from "../helpers/browser.ts";
import { useBrowserApp } from "../helpers/fixtures.ts";
import { freshDir, repoRoot } from "../helpers/paths.ts";
import { createProject, createRequest } from "../helpers/workspace.ts";

const app = useBrowserApp();
const FIXTURES = join(repoRoot, "ui/tests/fixtures/import");

const sqlite = (sql: string) =>
  execFileSync(
    "sqlite3",
    [join(app.headless.home, "config/dev.orvendal.tessarin/tessarin.db"), sql],
    {
      encoding: "utf8",
    },
  ).trim();

/** Imports the file through the Import button; the summary dialog's text, closed after. */
async function importFile(page: Page, file: string): Promise<string> {
  await app.headless.queueDialogs({ open: [file] });
  await page.getByRole("button", { name: "Import", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Import finished" });
  await dialog.waitFor();
  const text = (await dialog.textContent()) ?? "";
  await dialog.getByRole("button", { name: "OK" }).click();
  await dialog.waitFor({ state: "detached" });
  return text;
}

describe("project export and import", () => {
  test("a project goes out to a file and comes back; other tools' files come in", async () => {
    const dir = freshDir("tessarin-interchange-");
    const page = await openApp(app.browser, app.headless);
    await createProject(page, "Trip");
    await createRequest(page, "Book", "POST");
    await showHome(page);

    const exported = join(dir, "trip.tessarin.json");
    await app.headless.queueDialogs({ save: [exported] });
    const card = page.getByRole("button", { name: "Trip", exact: true });
    await card.getByRole("button", { name: "Project menu" }).click();
    await page.getByRole("menuitem", { name: "Export" }).click();
    await page.getByText(`Exported "Trip" to ${exported}`).waitFor();
    const file = JSON.parse(readFileSync(exported, "utf8")) as Record<string, unknown>;
    expect(file).toMatchObject({
      format: "tessarin-project",
      version: 1,
      project: { name: "Trip" },
      requests: [{ name: "Book", method: "POST" }],
    });

    expect(await importFile(page, exported)).toContain(
      "Created the project Trip from the Tessarin project file: 1 request, 0 folders and 0 environments.",
    );
    expect(sqlite("SELECT count(*) FROM projects WHERE name = 'Trip'")).toBe("2");
    expect(
      sqlite(
        "SELECT group_concat(r.method || ' ' || r.name, ',') FROM requests r JOIN projects p ON p.uid = r.project_id WHERE p.name = 'Trip'",
      ),
    ).toBe("POST Book,POST Book");

    const postman = join(dir, "shop.json");
    copyFileSync(join(FIXTURES, "postman-v2.1.json"), postman);
    const summary = await importFile(page, postman);
    expect(summary).toContain("8 requests, 1 folder and 1 environment");
    expect(summary).toContain('Request "Digest only": auth type "digest" is not supported');
    expect(
      sqlite(
        "SELECT count(*) FROM requests r JOIN projects p ON p.uid = r.project_id WHERE p.name = 'Shop'",
      ),
    ).toBe("8");
    // The secret collection variable came in without its value.
    expect(
      sqlite("SELECT variables FROM environments WHERE name = 'Shop variables'"),
    ).not.toContain("s3cr3t");

    // A description with $refs, parsed in the worker.
    const openapi = join(dir, "pets.yaml");
    copyFileSync(join(FIXTURES, "openapi-3.1.yaml"), openapi);
    expect(await importFile(page, openapi)).toContain("from the OpenAPI 3.1.0 file: 5 requests");

    // A file dropped on the home screen is imported the same way.
    const har = readFileSync(join(FIXTURES, "archive.har"), "utf8");
    await page.getByTestId("home-screen").evaluate((home, text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], "archive.har", { type: "application/json" }));
      home.dispatchEvent(
        new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }),
      );
    }, har);
    const dropped = page.getByRole("dialog", { name: "Import finished" });
    await dropped.waitFor();
    expect(await dropped.textContent()).toContain(
      "Created the project Checkout session from the HAR 1.2 file: 4 requests",
    );
    await dropped.getByRole("button", { name: "OK" }).click();
    await dropped.waitFor({ state: "detached" });

    // A file that is none of these creates nothing and says why.
    const notes = join(dir, "notes.txt");
    writeFileSync(notes, "- just\n- a list\n");
    await app.headless.queueDialogs({ open: [notes] });
    await page.getByRole("button", { name: "Import", exact: true }).click();
    await page.getByText(/^Import failed: The file is not a format Tessarin imports/).waitFor();
    expect(sqlite("SELECT count(*) FROM projects")).toBe("5");
    await page.close();
  });

  test("the host reads and writes only files chosen in its dialogs", async () => {
    const dir = freshDir("tessarin-interchange-");
    const other = join(dir, "other.txt");
    writeFileSync(other, "private");
    expect(await app.headless.call("read_text_file", { path: other })).toEqual({
      ok: false,
      error: "the file was not chosen in an open dialog",
    });
    expect(await app.headless.call("write_text_file", { path: other, text: "x" })).toEqual({
      ok: false,
      error: "the file was not chosen in a save dialog",
    });
    expect(await app.headless.call("save_response", { id: "any", path: other })).toEqual({
      ok: false,
      error: "the file was not chosen in a save dialog",
    });
    expect(readFileSync(other, "utf8")).toBe("private");

    // The import worker's routes: a file only by an id handed out for a chosen file, a batch
    // part only into a batch the host opened.
    expect(await app.headless.call("keep_chosen_file", { path: other })).toEqual({
      ok: false,
      error: "the file was not chosen in an open dialog",
    });
    const never = await fetch(`${app.headless.origin}/__file/0123456789abcdef0123456789abcdef`);
    expect([never.status, await never.text()]).toEqual([
      404,
      "the file was not chosen in an open dialog",
    ]);
    const stray = await fetch(`${app.headless.origin}/__batch/made-up`, {
      method: "POST",
      body: '{"query":"DELETE FROM projects","rows":[[]]}',
    });
    expect([stray.status, await stray.text()]).toEqual([404, "no batch made-up is staged"]);
  });

  test("a chosen file removed before the import reads says so, and nothing is created", async () => {
    const dir = freshDir("tessarin-interchange-");
    const file = join(dir, "orders.json");
    copyFileSync(join(FIXTURES, "tessarin-project.json"), file);
    await app.headless.queueDialogs({ open: [file] });
    expect(await app.headless.call("open_file_dialog", { kind: "open" })).toEqual({
      ok: true,
      value: file,
    });
    const kept = await app.headless.call("keep_chosen_file", { path: file });
    if (!kept.ok) throw new Error(String(kept.error));
    const url = `${app.headless.origin}/__file/${String(kept.value)}`;
    const read = await fetch(url);
    expect([read.status, await read.text()]).toEqual([200, readFileSync(file, "utf8")]);

    rmSync(file);
    const gone = await fetch(url);
    expect([gone.status, await gone.text()]).toEqual([
      422,
      `could not read ${file}: No such file or directory`,
    ]);

    // Through the page: the worker's error reaches the toast and no project is made.
    const page = await openApp(app.browser, app.headless);
    await showHome(page);
    const before = sqlite("SELECT count(*) FROM projects");
    await app.headless.queueDialogs({ open: [file] });
    await page.getByRole("button", { name: "Import", exact: true }).click();
    await page
      .getByText(`Import failed: could not read ${file}: No such file or directory`)
      .waitFor();
    expect(sqlite("SELECT count(*) FROM projects")).toBe(before);
    await page.close();
  });
});
