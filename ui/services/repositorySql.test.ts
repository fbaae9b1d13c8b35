// The repositories' own statements against a real SQLite holding the migrated schema: a column
// or table name that the schema lacks, or a query that reads back wrong, fails here.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Database } from "sql.js";
import { resetAppState } from "../tests/helpers/appState";
import { resetRequestState } from "../tests/helpers/requestState";
import { installSqliteBridge, migratedDatabase } from "../tests/helpers/sqliteBridge";
import { useAppStore } from "../stores/AppStore";
import { useRequestStore } from "../stores/RequestStore";
import { useSettingsStore } from "../stores/SettingsStore";
import * as environments from "./environments/EnvironmentRepository";
import * as folders from "./folders/FolderRepository";
import { CHILD_TABLES } from "./folders/RequestCopyRepository";
import { projectController } from "./ProjectController";
import { requestController } from "./RequestController";
import { INSERT_BODY, INSERT_PARAM, INSERT_REQUEST, SELECT_REQUESTS } from "./RequestRepository";
import { settingsController } from "./SettingsController";
import { UPSERT_UI_STATE, upsertProjectState } from "./workspace/WorkspaceStateRepository";

let db: Database;

beforeEach(async () => {
  resetAppState();
  resetRequestState();
  db = await migratedDatabase();
  installSqliteBridge(db);
});
afterEach(() => db.close());

/** Rows read straight from the database, beside the page's own path. */
function peek(query: string): unknown[][] {
  return db.exec(query)[0]?.values ?? [];
}

async function newProject(name = "Shop") {
  return projectController.createNewProject(name, "", "#0e61b1");
}

describe("repository statements against the migrated schema", () => {
  it.each([
    ["SELECT_REQUESTS", SELECT_REQUESTS],
    ["INSERT_REQUEST", INSERT_REQUEST],
    ["INSERT_BODY", INSERT_BODY],
    ["INSERT_PARAM", INSERT_PARAM],
    ["SELECT_FOLDERS", folders.SELECT_FOLDERS],
    ["INSERT_FOLDER", folders.INSERT_FOLDER],
    ["RENAME_FOLDER", folders.RENAME_FOLDER],
    ["DELETE_FOLDER", folders.DELETE_FOLDER],
    ["MOVE_FOLDER", folders.MOVE_FOLDER],
    ["MOVE_REQUEST", folders.MOVE_REQUEST],
    ["CHILD_TABLES", CHILD_TABLES],
    ["UPSERT_UI_STATE", UPSERT_UI_STATE],
    ["upsert active_request_id", upsertProjectState("active_request_id")],
    ["upsert environment_id", upsertProjectState("environment_id")],
    ["upsert open_folders", upsertProjectState("open_folders")],
    ["SELECT_ENVIRONMENTS", environments.SELECT_ENVIRONMENTS],
    ["INSERT_ENVIRONMENT", environments.INSERT_ENVIRONMENT],
    ["UPDATE_ENVIRONMENT", environments.UPDATE_ENVIRONMENT],
    ["DELETE_ENVIRONMENT", environments.DELETE_ENVIRONMENT],
  ])("%s names only tables and columns the schema has", (_, statement) => {
    expect(() => db.prepare(statement).free()).not.toThrow();
  });

  it("creates, lists and deletes projects, keeping empty fields as the page sent them", async () => {
    const shop = await newProject("Shop");
    await projectController.createNewProject("Blog", "about", "#00000f");
    useAppStore.getState().setProjects([]);
    await projectController.loadProjects();
    expect(
      useAppStore
        .getState()
        .projects.map((p) => [p.name, p.description, p.iconColor])
        .sort(),
    ).toEqual([
      ["Blog", "about", "#00000f"],
      ["Shop", "", "#0e61b1"],
    ]);
    await projectController.deleteProject(shop.uid);
    expect(peek("SELECT name FROM projects")).toEqual([["Blog"]]);
  });

  it("saves a request's fields, body and parameter rows and reads them back the same", async () => {
    const project = await newProject();
    const created = await requestController.createRequest(project.uid, "List", "GET");
    const params = [
      { id: "a", key: "page", value: "2", description: null, is_active: 1, request_id: "" },
      { id: "b", key: "", value: "", description: "blank rows are not kept", is_active: 1 },
      { id: "c", key: "q", value: "x y", description: "off", is_active: 0, request_id: "" },
    ];
    const saved = await requestController.updateRequest(created.id, project.uid, {
      url: "http://127.0.0.1:1/items",
      method: "POST",
      body: '{"a":1}',
      body_type: "json",
      params,
    });
    expect(saved).toBe(true);

    const [loaded] = await requestController.getRequests(project.uid);
    expect(loaded).toMatchObject({
      id: created.id,
      name: "List",
      method: "POST",
      url: "http://127.0.0.1:1/items",
      body: '{"a":1}',
      body_type: "json",
      collection_id: null,
    });
    expect(loaded.params).toEqual([
      { id: "a", key: "page", value: "2", description: "", is_active: 1, request_id: "" },
      { id: "c", key: "q", value: "x y", description: "off", is_active: 0, request_id: "" },
    ]);
    expect(peek("SELECT count(*) FROM request_body")).toEqual([[1]]);

    // A second save replaces the rows instead of adding to them.
    await requestController.updateRequest(created.id, project.uid, { params: [params[0]] });
    expect(peek("SELECT id FROM request_params")).toEqual([["a"]]);
  });

  it("gives a request that lost its body row a new one on the next body save", async () => {
    const project = await newProject();
    const created = await requestController.createRequest(project.uid, "Upload", "PUT");
    db.exec("DELETE FROM request_body");
    expect((await requestController.getRequests(project.uid))[0]).toMatchObject({
      body: null,
      body_type: null,
      params: [],
    });
    await requestController.updateRequest(created.id, project.uid, { body: "text" });
    expect(peek("SELECT body_type, raw_data FROM request_body")).toEqual([["none", "text"]]);
  });

  it("removes a deleted project's requests with their bodies and parameters", async () => {
    const project = await newProject();
    const kept = await newProject("Other");
    const created = await requestController.createRequest(project.uid, "List", "GET");
    await requestController.createRequest(kept.uid, "Stays", "GET");
    await requestController.updateRequest(created.id, project.uid, {
      params: [{ id: "p", key: "k", value: "v", is_active: 1 }],
    });
    await projectController.deleteProject(project.uid);
    expect(peek("SELECT name FROM requests")).toEqual([["Stays"]]);
    expect(peek("SELECT count(*) FROM request_body")).toEqual([[1]]);
    expect(peek("SELECT count(*) FROM request_params")).toEqual([[0]]);
  });

  it("reads the settings the migrations seed and stores changes as text", async () => {
    await settingsController.loadSettings();
    expect(useSettingsStore.getState().settings).toMatchObject({
      theme: "auto",
      language: "en",
      editor_font_size: 14,
      word_wrap: true,
      request_timeout: 30000,
      telemetry: false,
    });
    await settingsController.updateSetting("editor_font_size", 18);
    await settingsController.updateSetting("beta_feature", true);
    expect(
      peek(
        "SELECT key, value FROM settings WHERE key IN ('editor_font_size', 'beta_feature') ORDER BY key",
      ),
    ).toEqual([
      ["beta_feature", "true"],
      ["editor_font_size", "18"],
    ]);
  });

  it("keeps the store as it was when a statement fails on the schema", async () => {
    const project = await newProject();
    await requestController.createRequest(project.uid, "List", "GET");
    const before = useRequestStore.getState().requestsByProject[project.uid];
    db.exec("DROP TABLE request_params");
    await expect(requestController.getRequests(project.uid)).resolves.toEqual([]);
    expect(useRequestStore.getState().requestsByProject[project.uid]).toBe(before);
  });
});
