// A project's folder kept between runs on a real SQLite with the app's schema: after a restart the
// first save asks again, starting where the project was saved; deleting the project drops it.
import type { Database } from "sql.js";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetAppState } from "../../tests/helpers/appState";
import type { FakeBridge } from "../../tests/helpers/fakeBridge";
import { installSqliteBridge, migratedDatabase } from "../../tests/helpers/sqliteBridge";
import type { Project } from "../../types/project";
import { projectController } from "../ProjectController";
import { projectRepository } from "../ProjectRepository";
import { ProjectFolderController } from "./ProjectFolderController";

let db: Database;
let bridge: FakeBridge;
const shop: Project = {
  uid: "p1",
  name: "Shop",
  description: "",
  iconColor: "#000",
  lastOpenAt: null,
};

const stored = (): unknown[] =>
  (
    db.exec("SELECT key, value FROM ui_state WHERE key LIKE 'project_folder:%'")[0]?.values ?? []
  ).map((row) => row.join(" = "));
const asked = () => bridge.callsTo("choose_folder").map((c) => c.args);
const writtenTo = () => bridge.callsTo("write_folder_files").map((c) => c.args.path);

beforeEach(async () => {
  resetAppState();
  db = await migratedDatabase();
  bridge = installSqliteBridge(db);
  bridge.answer("write_folder_files", { written: ["project.yaml"], removed: [], unchanged: 0 });
  bridge.answer("secret_status", { available: false, unlocked: false });
  await projectRepository.createProject(shop);
});
afterEach(() => db.close());

describe("a project's folder between runs", () => {
  it("is asked again after a restart, starting in the folder it was saved to", async () => {
    const title = 'Save "Shop" as folder';
    bridge.answer("choose_folder", "/home/ana/shop");
    const firstRun = new ProjectFolderController();
    await firstRun.saveAsFolder(shop);
    await firstRun.saveAsFolder(shop);
    expect(asked()).toEqual([{ title }]);
    expect(stored()).toEqual(["project_folder:p1 = /home/ana/shop"]);

    // A restart: the host has forgotten the grant, so the dialog is asked, placed in the folder.
    bridge.clearCalls();
    bridge.answer("choose_folder", null);
    expect(await new ProjectFolderController().saveAsFolder(shop)).toBeNull();
    expect(asked()).toEqual([{ title, start_folder: "/home/ana/shop" }]);
    expect(writtenTo()).toEqual([]);
    expect(stored()).toEqual(["project_folder:p1 = /home/ana/shop"]);

    // Chosen elsewhere: saves go there without asking for the rest of the run, and it is kept.
    bridge.clearCalls();
    bridge.answer("choose_folder", "/home/ana/git/shop");
    const nextRun = new ProjectFolderController();
    await nextRun.saveAsFolder(shop);
    await nextRun.saveAsFolder(shop);
    expect(asked()).toEqual([{ title, start_folder: "/home/ana/shop" }]);
    expect(writtenTo()).toEqual(["/home/ana/git/shop", "/home/ana/git/shop"]);
    expect(stored()).toEqual(["project_folder:p1 = /home/ana/git/shop"]);
  });

  it("is kept only when the write succeeded, and dropped with its project", async () => {
    bridge.answer("choose_folder", "/home/ana/readonly");
    bridge.fail("write_folder_files", "cannot write project.yaml: Permission denied");
    await expect(new ProjectFolderController().saveAsFolder(shop)).rejects.toBe(
      "cannot write project.yaml: Permission denied",
    );
    expect(stored()).toEqual([]);

    bridge.answer("choose_folder", "/home/ana/shop");
    bridge.answer("write_folder_files", { written: [], removed: [], unchanged: 1 });
    await new ProjectFolderController().saveAsFolder(shop);
    expect(stored()).toEqual(["project_folder:p1 = /home/ana/shop"]);
    await projectController.deleteProject("p1");
    expect(stored()).toEqual([]);
  });
});
