import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppState } from "../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { useAppStore } from "../stores/AppStore";
import { projectController } from "./ProjectController";
import type { Project } from "../types/project";

const SELECT = "SELECT * FROM projects ORDER BY created_at DESC";
const DELETE = "DELETE FROM projects WHERE uid = $1";
const FORGET_FOLDER = "DELETE FROM ui_state WHERE key = $1";

const row = (uid: string, name: string): Project => ({
  uid,
  name,
  description: "",
  iconColor: "#0e61b1",
  lastOpenAt: "2026-01-05 09:30:00",
  created_at: "2026-01-05 09:30:00",
});

let bridge: FakeBridge;

beforeEach(() => {
  resetAppState();
  bridge = installFakeBridge();
});

describe("ProjectController", () => {
  it("loads rows into the store, and keeps the list when loading fails", async () => {
    bridge.answerSql(SELECT, [row("2", "Two"), row("1", "One")]);
    await projectController.loadProjects();
    expect(useAppStore.getState().projects.map((p) => p.uid)).toEqual(["2", "1"]);

    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.failSql(SELECT, "database is locked");
    await expect(projectController.loadProjects()).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith("Failed to load projects:", "database is locked");
    expect(useAppStore.getState().projects.map((p) => p.uid)).toEqual(["2", "1"]);
  });

  it("creates a record with a v4 uuid and an ISO time, writes it and puts it first", async () => {
    useAppStore.getState().setProjects([row("old", "Old")]);
    const created = await projectController.createNewProject("<b>API</b> 🚀", "", "#0a0b0c");
    expect(created.uid).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(created.lastOpenAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(created).toMatchObject({ name: "<b>API</b> 🚀", description: "", iconColor: "#0a0b0c" });
    expect(bridge.sqlCalls().at(-1)?.values).toEqual([
      created.uid,
      "<b>API</b> 🚀",
      "",
      "#0a0b0c",
      created.lastOpenAt,
    ]);
    expect(useAppStore.getState().projects.map((p) => p.uid)).toEqual([created.uid, "old"]);
    expect(bridge.sqlCalls().filter((c) => c.command === "select")).toHaveLength(0);
  });

  it("logs and rethrows a failed create, leaving the store as it was", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.failSql("INSERT INTO projects", "disk full");
    await expect(projectController.createNewProject("X", "", "#000000")).rejects.toBe("disk full");
    expect(error).toHaveBeenCalledWith("Failed to create project:", "disk full");
    expect(useAppStore.getState().projects).toEqual([]);
  });

  it("deletes, removes from the store at once, closes the tab and reloads in the background", async () => {
    const [a, b] = [row("a", "A"), row("b", "B")];
    useAppStore.getState().setProjects([a, b]);
    useAppStore.getState().openProjectTab(a);
    useAppStore.getState().openProjectTab(b);
    useAppStore.getState().setActiveTab("project-a");
    const releaseReload = bridge.hold("plugin:sql|select");
    bridge.answerSql(SELECT, [b]);

    await projectController.deleteProject("a");
    expect(useAppStore.getState().projects).toEqual([b]);
    expect(useAppStore.getState().tabs.map((t) => t.id)).toEqual(["home", "project-b"]);
    expect(useAppStore.getState().activeTabId).toBe("home");
    await flushAsync();
    // The reload is under way (held) while the delete has already completed.
    expect(bridge.sqlCalls().map((c) => c.query)).toEqual([DELETE, FORGET_FOLDER, SELECT]);

    releaseReload();
    await flushAsync();
    expect(useAppStore.getState().projects).toEqual([b]);
  });

  it("keeps the project and starts no reload when the delete fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    useAppStore.getState().setProjects([row("a", "A")]);
    bridge.failSql("DELETE", "FOREIGN KEY constraint failed");
    await expect(projectController.deleteProject("a")).rejects.toBe(
      "FOREIGN KEY constraint failed",
    );
    expect(error).toHaveBeenCalledWith(
      "Failed to delete project:",
      "FOREIGN KEY constraint failed",
    );
    await flushAsync();
    expect(useAppStore.getState().projects.map((p) => p.uid)).toEqual(["a"]);
    expect(bridge.sqlCalls().map((c) => c.command)).toEqual(["execute"]);
  });

  it("opens, selects and closes tabs through the store", () => {
    const a = row("a", "A");
    projectController.openProject(a);
    projectController.selectTab("home");
    expect(useAppStore.getState().activeTabId).toBe("home");
    projectController.closeTab("project-a");
    expect(useAppStore.getState().tabs.map((t) => t.id)).toEqual(["home"]);
  });
});
