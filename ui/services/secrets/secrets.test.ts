// Secrets through the controllers on a real SQLite with the app's schema. The keyring commands
// are answered from a map by the test's bridge: the host's keyring itself is tested against a
// real gnome-keyring-daemon (tests/secrets, e2e/browser/secrets.test.ts).
import type { Database } from "sql.js";
import { beforeEach, afterEach, describe, expect, test } from "vitest";
import { resetAppState } from "../../tests/helpers/appState";
import type { FakeBridge } from "../../tests/helpers/fakeBridge";
import { resetRequestState, storedRequest } from "../../tests/helpers/requestState";
import { installSqliteBridge, migratedDatabase } from "../../tests/helpers/sqliteBridge";
import { initialEnvironmentState, useEnvironmentStore } from "../../stores/EnvironmentStore";
import { useKeyringStore } from "../../stores/KeyringStore";
import { environmentController } from "../environments/EnvironmentController";
import { authDoc } from "../interchange/exportDocument";
import { folderController } from "../folders/FolderController";
import { projectRepository } from "../ProjectRepository";
import { requestController } from "../RequestController";
import { authFields, parseAuth } from "../requestParts/auth";
import { valuesOf } from "../requestParts/outgoing";
import { protectDraft } from "./authSecrets";
import { unreadSecretsMessage } from "./environmentSecrets";

let db: Database;
let bridge: FakeBridge;
/** The keyring as the host would keep it: "project/scope/owner/name" → value. */
let items: Map<string, string>;
let refusal: string | null;

const keyOf = (a: Record<string, unknown>) => [a.project, a.scope, a.owner, a.name].join("/");
const under = (a: Record<string, unknown>) => (key: string) => {
  const [project, scope, owner, name] = key.split("/");
  return (
    project === a.project &&
    (a.scope === undefined || a.scope === scope) &&
    (a.owner === undefined || a.owner === owner) &&
    (a.name === undefined || a.name === name)
  );
};

function withKeyring(available: boolean) {
  bridge.answer("secret_status", { available, unlocked: available });
  bridge.on("store_secret", (a) => {
    if (refusal) throw refusal;
    items.set(keyOf(a), String(a.value));
    return null;
  });
  bridge.on("lookup_secrets", (a) => {
    if (refusal) throw refusal;
    return [...items.keys()].filter(under(a)).map((key) => {
      const [project, scope, owner, name] = key.split("/");
      return { project, scope, owner, name, value: items.get(key) };
    });
  });
  bridge.on("delete_secrets", (a) => {
    if (refusal) throw refusal;
    const gone = [...items.keys()].filter(under(a));
    gone.forEach((key) => items.delete(key));
    return gone.length;
  });
}

const column = (query: string): unknown[] => (db.exec(query)[0]?.values ?? []).map((r) => r[0]);

beforeEach(async () => {
  resetAppState();
  resetRequestState();
  useEnvironmentStore.setState(initialEnvironmentState);
  items = new Map();
  refusal = null;
  db = await migratedDatabase();
  bridge = installSqliteBridge(db);
  await projectRepository.createProject({
    uid: "p1",
    name: "Secrets",
    description: "",
    iconColor: "#000",
    lastOpenAt: null,
  });
});
afterEach(() => db.close());

const variable = (name: string, value: string, secret: boolean) => ({
  name,
  value,
  enabled: true,
  secret,
});

describe("secret variables", () => {
  test("with a keyring, the row holds a marker, the keyring the value; a reload reads it back; renamed, unmarked and deleted ones leave the keyring", async () => {
    withKeyring(true);
    const env = await environmentController.create("p1", "Local", [
      variable("host", "127.0.0.1", false),
      variable("token", "s3cr3t-value", true),
    ]);
    expect(column("SELECT variables FROM environments")).toEqual([
      JSON.stringify([
        variable("host", "127.0.0.1", false),
        { ...variable("token", "", true), stored: "keyring" },
      ]),
    ]);
    expect(items).toEqual(new Map([[`p1/environment/${env.id}/token`, "s3cr3t-value"]]));

    useEnvironmentStore.setState(initialEnvironmentState);
    await environmentController.loadEnvironments("p1");
    const loaded = useEnvironmentStore.getState().environmentsByProject.p1[0];
    expect(valuesOf(loaded.variables, true).get("token")).toBe("s3cr3t-value");

    await environmentController.save({
      ...loaded,
      variables: [variable("host", "s3cr3t-value", false), variable("apiKey", "k-1", true)],
    });
    expect(items).toEqual(new Map([[`p1/environment/${env.id}/apiKey`, "k-1"]]));
    await environmentController.delete("p1", env.id);
    expect(items.size).toBe(0);
  });

  test("a locked keyring stops the save with its text, and the value is written nowhere", async () => {
    withKeyring(true);
    const env = await environmentController.create("p1", "Local", []);
    refusal = "the keyring is locked";
    await expect(
      environmentController.save({ ...env, variables: [variable("token", "s3cr3t-value", true)] }),
    ).rejects.toBe("the keyring is locked");
    expect(column("SELECT variables FROM environments")).toEqual(["[]"]);
    expect(useKeyringStore.getState().problem).toBe("the keyring is locked");
  });

  test("a keyring that cannot be read at load leaves the value out, and a send names it", async () => {
    withKeyring(true);
    await environmentController.create("p1", "Local", [variable("token", "s3cr3t-value", true)]);
    useEnvironmentStore.setState(initialEnvironmentState);
    refusal = "the keyring is locked";
    await environmentController.loadEnvironments("p1");
    const variables = useEnvironmentStore.getState().environmentsByProject.p1[0].variables;
    expect(valuesOf(variables, true).has("token")).toBe(false);
    expect(unreadSecretsMessage(["token"], variables)).toBe(
      "Not sent: {{token}} is kept in the keyring, which could not be read",
    );
  });

  test("without a Secret Service the value stays in the database, as before", async () => {
    withKeyring(false);
    await environmentController.create("p1", "Local", [variable("token", "s3cr3t-value", true)]);
    expect(column("SELECT variables FROM environments")).toEqual([
      JSON.stringify([variable("token", "s3cr3t-value", true)]),
    ]);
    expect(bridge.callsTo("store_secret")).toEqual([]);
  });
});

describe("auth secrets", () => {
  async function savedBearer(token: string) {
    const request = await requestController.createRequest("p1", "Call", "GET");
    const saved = await requestController.updateRequest(request.id, "p1", {
      auth_type: "bearer",
      auth_data: JSON.stringify({ token }),
    });
    return { id: request.id, saved };
  }

  test("a saved token lives in the keyring, the row keeps a marker, and loading puts it back", async () => {
    withKeyring(true);
    const { id, saved } = await savedBearer("tok-123");
    expect(saved).toBe(true);
    expect(column("SELECT auth_data FROM request_auth")).toEqual([
      '{"token":"","stored":"keyring"}',
    ]);
    expect(items).toEqual(new Map([[`p1/request/${id}/token`, "tok-123"]]));
    resetRequestState();
    await requestController.getRequests("p1");
    expect(parseAuth("bearer", storedRequest("p1", id)?.auth_data).token).toBe("tok-123");

    // Switching to Basic moves the secret: the password in, the token out.
    await requestController.updateRequest(id, "p1", {
      auth_type: "basic",
      auth_data: JSON.stringify({ username: "ada", password: "pw" }),
    });
    expect(items).toEqual(new Map([[`p1/request/${id}/password`, "pw"]]));
    const copy = await folderController.duplicateRequest("p1", id);
    expect(items.get(`p1/request/${copy.id}/password`)).toBe("pw");
    await folderController.deleteRequest("p1", id);
    expect([...items.keys()]).toEqual([`p1/request/${copy.id}/password`]);
  });

  test("a refusing keyring fails the save with its text and stores no row", async () => {
    withKeyring(true);
    refusal = "the keyring refused the request";
    const { saved } = await savedBearer("tok-123");
    expect(saved).toBe(false);
    expect(column("SELECT count(*) FROM request_auth")).toEqual([0]);
  });

  test("an unread token is neither sent nor overwritten by a save of the rest", async () => {
    withKeyring(true);
    const { id } = await savedBearer("tok-123");
    resetRequestState();
    refusal = "the keyring is locked";
    await requestController.getRequests("p1");
    const auth = parseAuth("bearer", storedRequest("p1", id)?.auth_data);
    expect(authFields(auth)).toEqual({
      error: "The bearer token is kept in the keyring, which could not be read",
    });
    refusal = null;
    await requestController.updateRequest(id, "p1", {
      auth_type: "bearer",
      auth_data: storedRequest("p1", id)?.auth_data,
    });
    expect(items.get(`p1/request/${id}/token`)).toBe("tok-123");
  });

  test("a draft keeps its token in the keyring, or drops it when the keyring refuses", async () => {
    withKeyring(true);
    const draft = JSON.stringify({ url: "u", auth_type: "bearer", auth_data: '{"token":"t-9"}' });
    expect(JSON.parse(await protectDraft("p1", "r1", draft))).toEqual({
      url: "u",
      auth_type: "bearer",
      auth_data: '{"token":"","stored":"keyring"}',
    });
    expect(items.get("p1/draft/r1/token")).toBe("t-9");
    refusal = "the keyring is locked";
    const dropped = JSON.parse(await protectDraft("p1", "r2", draft)) as { auth_data: string };
    expect(dropped.auth_data).toBe('{"token":""}');
  });

  test.each([
    ["a literal token", "bearer", { token: "tok-123" }, { type: "bearer", token: "" }],
    ["a lone variable", "bearer", { token: "{{token}}" }, { type: "bearer", token: "{{token}}" }],
    [
      "a Basic password",
      "basic",
      { username: "ada", password: "pw {{x}}" },
      { type: "basic", username: "ada", password: "" },
    ],
  ])("export writes no secret value: %s", (_name, type, data, expected) => {
    expect(authDoc(type, JSON.stringify(data))).toEqual(expected);
  });
});

describe("secrets an earlier build stored in clear", () => {
  const clearVariables = JSON.stringify([
    variable("host", "127.0.0.1", false),
    variable("token", "var-old", true),
  ]);
  const clearDraft = JSON.stringify({
    url: "u",
    auth_type: "basic",
    auth_data: '{"username":"ada","password":"pw-old"}',
  });

  async function oldProject(): Promise<string> {
    const request = await requestController.createRequest("p1", "Call", "GET");
    db.run(
      "INSERT INTO environments (id, project_id, name, variables) VALUES ('e1', 'p1', 'Local', ?)",
      [clearVariables],
    );
    db.run(
      "INSERT INTO request_auth (id, request_id, auth_type, auth_data) VALUES ('a1', ?, 'bearer', '{\"token\":\"tok-old\"}')",
      [request.id],
    );
    db.run("INSERT INTO request_drafts (request_id, project_id, data) VALUES (?, 'p1', ?)", [
      request.id,
      clearDraft,
    ]);
    resetRequestState();
    return request.id;
  }

  async function load(): Promise<void> {
    useEnvironmentStore.setState(initialEnvironmentState);
    await Promise.all([
      environmentController.loadEnvironments("p1"),
      requestController.getRequests("p1"),
    ]);
  }

  function expectUsable(id: string): void {
    const variables = useEnvironmentStore.getState().environmentsByProject.p1[0].variables;
    expect(valuesOf(variables, true).get("token")).toBe("var-old");
    expect(parseAuth("bearer", storedRequest("p1", id)?.auth_data).token).toBe("tok-old");
  }

  test("move to the keyring when the project loads: values there, markers in the rows, still usable", async () => {
    withKeyring(true);
    const id = await oldProject();
    await load();
    expect(items).toEqual(
      new Map([
        ["p1/environment/e1/token", "var-old"],
        [`p1/request/${id}/token`, "tok-old"],
        [`p1/draft/${id}/password`, "pw-old"],
      ]),
    );
    expect(column("SELECT variables FROM environments")).toEqual([
      JSON.stringify([
        variable("host", "127.0.0.1", false),
        { ...variable("token", "", true), stored: "keyring" },
      ]),
    ]);
    expect(column("SELECT auth_data FROM request_auth")).toEqual([
      '{"token":"","stored":"keyring"}',
    ]);
    expect(JSON.parse(String(column("SELECT data FROM request_drafts")[0]))).toEqual({
      url: "u",
      auth_type: "basic",
      auth_data: '{"username":"ada","password":"","stored":"keyring"}',
    });
    expectUsable(id);
  });

  test.each([
    ["locked", { available: true, unlocked: false }, null],
    ["refusing", { available: true, unlocked: true }, "the keyring refused the request"],
  ])(
    "a %s keyring changes nothing and the values stay usable; an open one later moves them",
    async (_name, status, refused) => {
      withKeyring(true);
      const id = await oldProject();
      bridge.answer("secret_status", status);
      refusal = refused;
      await load();
      expect(column("SELECT variables FROM environments")).toEqual([clearVariables]);
      expect(column("SELECT auth_data FROM request_auth")).toEqual(['{"token":"tok-old"}']);
      expect(column("SELECT data FROM request_drafts")).toEqual([clearDraft]);
      expect(items.size).toBe(0);
      expectUsable(id);

      bridge.answer("secret_status", { available: true, unlocked: true });
      refusal = null;
      resetRequestState();
      await load();
      expect(items.size).toBe(3);
      expect(column("SELECT auth_data FROM request_auth")).toEqual([
        '{"token":"","stored":"keyring"}',
      ]);
      expectUsable(id);
    },
  );

  test("items a locked keyring kept at a delete are deleted at the next load", async () => {
    withKeyring(true);
    const env = await environmentController.create("p1", "Local", [
      variable("token", "s3cr3t-value", true),
    ]);
    refusal = "the keyring is locked";
    await environmentController.delete("p1", env.id);
    expect(items.size).toBe(1);
    refusal = null;
    await environmentController.loadEnvironments("p1");
    expect(items.size).toBe(0);
    expect(column("SELECT value FROM ui_state WHERE key = 'keyring_deletions'")).toEqual(["[]"]);
  });
});
