// Export and import against a real SQLite holding the migrated schema: what goes out comes back
// the same, and an import that fails part-way leaves no row behind.
import { readFileSync } from "node:fs";
import path from "node:path";
import type { Database } from "sql.js";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetAppState } from "../../tests/helpers/appState";
import { resetRequestState } from "../../tests/helpers/requestState";
import { installSqliteBridge, migratedDatabase } from "../../tests/helpers/sqliteBridge";
import { useAppStore } from "../../stores/AppStore";
import { projectController } from "../ProjectController";
import { requestController } from "../RequestController";
import { buildProjectDocument } from "./exportDocument";
import { authParts, batchParts } from "./importBatch";
import { importRows } from "./importRows";
import { convertText } from "./formats/convert";
import { prepareConverted } from "./prepareImport";
import { projectExchangeController } from "./ProjectExchangeController";
import { EXPORT_QUERIES, projectExchangeRepository } from "./ProjectExchangeRepository";
import type { ProjectDocument } from "./projectDocument";

const FIXTURES = path.resolve(import.meta.dirname, "../../tests/fixtures/import");
const ownFile = readFileSync(path.join(FIXTURES, "tessarin-project.json"), "utf8");
const TABLES = [
  "projects",
  "collections",
  "requests",
  "request_body",
  "request_params",
  "request_headers",
  "request_auth",
  "request_options",
  "environments",
];

let db: Database;

beforeEach(async () => {
  resetAppState();
  resetRequestState();
  db = await migratedDatabase();
  installSqliteBridge(db);
});
afterEach(() => db.close());

const count = (table: string) => Number(db.exec(`SELECT count(*) FROM ${table}`)[0].values[0][0]);
const counts = () => Object.fromEntries(TABLES.map((t) => [t, count(t)]));

async function exported(projectId: string): Promise<ProjectDocument> {
  return buildProjectDocument(await projectExchangeRepository.readProject(projectId));
}

function projectIdNamed(name: string): string {
  const project = useAppStore.getState().projects.find((p) => p.name === name);
  if (!project) throw new Error(`no project ${name}`);
  return project.uid;
}

describe("project export and import", () => {
  it("every export query reads only tables and columns the schema has", () => {
    for (const query of Object.values(EXPORT_QUERIES)) {
      expect(() => db.prepare(query).free()).not.toThrow();
    }
  });

  it("a project file imported and exported again is the same file, however often", async () => {
    const summary = await projectExchangeController.importText(ownFile, "orders.json");
    const filePaths = "file paths not imported; choose the files again";
    expect(summary).toEqual({
      projectName: "Orders API",
      format: "Tessarin project",
      counts: { folders: 3, requests: 6, environments: 2 },
      skipped: [
        { item: 'Request "Upload form"', reason: filePaths },
        { item: 'Request "Upload binary"', reason: filePaths },
      ],
      projectId: projectIdNamed("Orders API"),
      source: "file",
    });
    const first = await exported(projectIdNamed("Orders API"));
    // Everything but the file paths, which a file from elsewhere must not choose.
    expect(first).toEqual(
      JSON.parse(
        ownFile.replace('"/home/ana/scan.png"', "null").replace('"/home/ana/order.bin"', "null"),
      ),
    );

    // A second import is a second project sharing no row with the first.
    await projectExchangeController.importText(JSON.stringify(first), "again.json");
    const [newer, older] = useAppStore.getState().projects.filter((p) => p.name === "Orders API");
    expect(newer.uid).not.toBe(older.uid);
    expect(await exported(newer.uid)).toEqual(first);
    expect(counts()).toEqual({
      projects: 2,
      collections: 6,
      requests: 12,
      request_body: 12,
      request_params: 6,
      request_headers: 4,
      request_auth: 6,
      request_options: 4,
      environments: 4,
    });
  });

  it("what the editor saved exports as it reads, and secret values stay out of the file", async () => {
    const project = await projectController.createNewProject("Plain", "", "");
    await requestController.createRequest(project.uid, "New", "DELETE");
    db.run(
      "INSERT INTO environments (id, project_id, name, variables) VALUES ('e', $p, 'Prod', $v)",
      {
        $p: project.uid,
        $v: JSON.stringify([
          { name: "host", value: "h", enabled: true, secret: false },
          { name: "key", value: "in-the-clear", enabled: true, secret: true },
          { name: "kept", value: "", enabled: true, secret: true, stored: "keyring" },
        ]),
      },
    );
    const doc = await exported(project.uid);
    expect(doc.requests).toEqual([
      {
        name: "New",
        method: "DELETE",
        url: "",
        params: [],
        headers: [],
        auth: { type: "none" },
        body: { type: "none" },
        options: {
          timeout_ms: null,
          follow_redirects: null,
          max_redirects: null,
          verify_tls: null,
        },
      },
    ]);
    expect(doc.environments).toEqual([
      {
        name: "Prod",
        variables: [
          { name: "host", value: "h", enabled: true, secret: false },
          { name: "key", value: "", enabled: true, secret: true },
          { name: "kept", value: "", enabled: true, secret: true },
        ],
      },
    ]);
    expect(JSON.stringify(doc)).not.toContain("in-the-clear");
  });

  it("an import that fails part-way writes nothing, and the next one works", async () => {
    const rows = importRows(JSON.parse(ownFile) as ProjectDocument);
    // The last table but one fails: every earlier insert must be undone with it.
    rows.options[1].request_id = rows.options[0].request_id;
    // Small parts, so the failing one comes long after the first were handed over.
    const parts = [...batchParts(rows, 200), ...authParts(rows.auth, 200)];
    expect(parts.length).toBeGreaterThan(TABLES.length);
    await expect(projectExchangeRepository.insertProject(parts)).rejects.toMatch(
      /UNIQUE constraint failed: request_options.request_id/,
    );
    expect(Object.values(counts())).toEqual(TABLES.map(() => 0));

    await expect(
      projectExchangeController.importText('{"openapi": "3.0.0"', "broken.json"),
    ).rejects.toMatch(/^The file is not valid JSON/);
    expect(count("projects")).toBe(0);

    await projectExchangeController.importText(ownFile, "orders.json");
    expect(count("projects")).toBe(1);
  });

  it("rows cut into parts as they are made write every parent first, whatever the part size", async () => {
    const expected = await exported(
      (await projectExchangeController.importText(ownFile, "orders.json")).projectId,
    );
    const converted = convertText(ownFile, "orders.json");
    if ("error" in converted) throw new Error(converted.error);
    for (const partChars of [1, 150, 400]) {
      const prepared = prepareConverted(converted, partChars);
      // Parts of different tables interleave: a parent's part comes before its children's.
      expect(prepared.parts.length).toBeGreaterThan(TABLES.length);
      await projectExchangeController.writePrepared(prepared, "file");
      expect(await exported(prepared.projectId)).toEqual(expected);
    }
    expect(count("projects")).toBe(4);
  });
});
