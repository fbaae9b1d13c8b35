// History through the page's own path (send, record, list, restore, clear) against a real
// SQLite holding the migrated schema.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Database } from "sql.js";
import { resetAppState } from "../../tests/helpers/appState";
import { resetRequestState, storedRequest } from "../../tests/helpers/requestState";
import { installSqliteBridge, migratedDatabase } from "../../tests/helpers/sqliteBridge";
import type { FakeBridge } from "../../tests/helpers/fakeBridge";
import { initialHistoryState, useHistoryStore } from "../../stores/HistoryStore";
import { useRequestStore } from "../../stores/RequestStore";
import { useSettingsStore } from "../../stores/SettingsStore";
import type { HttpResponse } from "../../types/request";
import { projectController } from "../ProjectController";
import { requestController, type SendContext } from "../RequestController";
import type { HttpRequestArgs } from "../requestParts/assemble";
import { historyController } from "./HistoryController";
import { historyRecorder } from "./HistoryRecorder";
import * as repo from "./HistoryRepository";
import { MASK } from "./masking";

let db: Database;
let bridge: FakeBridge;

beforeEach(async () => {
  resetAppState();
  resetRequestState();
  useHistoryStore.setState(initialHistoryState);
  historyRecorder.resetForTests();
  db = await migratedDatabase();
  bridge = installSqliteBridge(db);
});
afterEach(() => db.close());

function peek(query: string): unknown[][] {
  return db.exec(query)[0]?.values ?? [];
}

const args = (url: string): HttpRequestArgs => ({
  method: "GET",
  url,
  headers: {},
  header_list: [["Authorization", "Bearer tok-123"]],
  body: null,
  options: {
    timeout_ms: 0,
    follow_redirects: true,
    max_redirects: 10,
    verify_tls: true,
    request_id: crypto.randomUUID(),
  },
});

const context = (url: string): SendContext => ({
  source: {
    method: "GET",
    url,
    params: [],
    headers: [{ key: "X-Trace", value: "t", is_active: 1 }],
    auth_type: "bearer",
    auth_data: JSON.stringify({ token: "tok-123" }),
    body_type: "none",
    body: "",
  },
  secrets: ["tok-123"],
});

function reply(status: number, body: string): HttpResponse {
  return {
    status,
    status_text: "",
    headers: {},
    header_list: [["Content-Type", "text/plain"]],
    body,
    time_ms: 3,
  };
}

async function setUp() {
  const project = await projectController.createNewProject("Shop", "", "#0e61b1");
  const request = await requestController.createRequest(project.uid, "Users", "GET");
  return { projectId: project.uid, request };
}

async function sendTo(request: { id: string; project_id: string }, url: string) {
  await requestController.sendRequest(request, args(url), context(url)).catch(() => undefined);
  await historyRecorder.settled();
}

describe("history statements", () => {
  it.each([
    ["SELECT_HISTORY", repo.SELECT_HISTORY],
    ["SELECT_HISTORY_RECORD", repo.SELECT_HISTORY_RECORD],
    ["INSERT_HISTORY", repo.INSERT_HISTORY],
    ["DELETE_REQUEST_HISTORY", repo.DELETE_REQUEST_HISTORY],
    ["DELETE_PROJECT_HISTORY", repo.DELETE_PROJECT_HISTORY],
    ["DELETE_HISTORY_BEFORE", repo.DELETE_HISTORY_BEFORE],
  ])("%s names only tables and columns the schema has", (_, statement) => {
    expect(() => db.prepare(statement).free()).not.toThrow();
  });
});

describe("recording sends", () => {
  it("keeps each send, a failure too, masked and newest first; a cancel is not kept", async () => {
    const { projectId, request } = await setUp();
    await historyController.loadEntries(projectId);
    bridge.answer("make_http_request", reply(201, "echo tok-123"));
    await sendTo(request, "http://127.0.0.1:1/a");
    bridge.fail("make_http_request", "connection refused");
    await sendTo(request, "http://127.0.0.1:1/b");
    bridge.fail("make_http_request", "request cancelled");
    await sendTo(request, "http://127.0.0.1:1/c");

    expect(
      peek(
        "SELECT url, status, error, response_body, request_headers FROM history ORDER BY sent_at, rowid",
      ),
    ).toEqual([
      [
        "http://127.0.0.1:1/a",
        201,
        null,
        `echo ${MASK}`,
        JSON.stringify([["Authorization", MASK]]),
      ],
      [
        "http://127.0.0.1:1/b",
        null,
        "connection refused",
        null,
        JSON.stringify([["Authorization", MASK]]),
      ],
    ]);
    expect(JSON.stringify(peek("SELECT * FROM history"))).not.toContain("tok-123");
    // The list read so far took the new sends on top, as a fresh read gives them.
    const live = useHistoryStore.getState().entriesByProject[projectId].map((e) => e.url);
    await historyController.loadEntries(projectId);
    expect(useHistoryStore.getState().entriesByProject[projectId].map((e) => e.url)).toEqual(live);
    expect(live).toEqual(["http://127.0.0.1:1/b", "http://127.0.0.1:1/a"]);
  });

  it("cuts a body at the History body limit setting and marks it", async () => {
    const { request } = await setUp();
    useSettingsStore.getState().updateSetting("history_body_limit_kb", 1);
    bridge.answer("make_http_request", reply(200, "x".repeat(3000)));
    await sendTo(request, "http://127.0.0.1:1/big");
    expect(peek("SELECT length(response_body), body_truncated, body_bytes FROM history")).toEqual([
      [1024, 1, 3000],
    ]);
  });

  it("a failed write is logged and the send still answers", async () => {
    const { request } = await setUp();
    db.exec("DROP TABLE history");
    bridge.answer("make_http_request", reply(200, "ok"));
    await expect(
      requestController.sendRequest(request, args("http://127.0.0.1:1/"), context("x")),
    ).resolves.toMatchObject({ status: 200 });
    await expect(historyRecorder.settled()).resolves.toBeUndefined();
  });
});

describe("using the history", () => {
  it("restores into the request as unsaved edits, saves nothing, and opens one as a new saved request", async () => {
    const { projectId, request } = await setUp();
    bridge.answer("make_http_request", reply(200, "ok"));
    await sendTo(request, "http://127.0.0.1:1/restored");
    const [[id]] = peek("SELECT id FROM history") as [[string]];
    const record = (await historyController.getRecord(id))!;

    expect(historyController.restore(record)).toBe(true);
    expect(storedRequest(projectId, request.id)).toMatchObject({
      url: "http://127.0.0.1:1/restored",
      auth_type: "bearer",
      is_dirty: true,
    });
    expect(peek(`SELECT url FROM requests WHERE id = '${request.id}'`)).toEqual([[""]]);

    const created = await historyController.openAsNew(record);
    expect(peek(`SELECT name, method, url FROM requests WHERE id = '${created!.id}'`)).toEqual([
      ["GET /restored", "GET", "http://127.0.0.1:1/restored"],
    ]);
    expect(
      peek(`SELECT key, value FROM request_headers WHERE request_id = '${created!.id}'`),
    ).toEqual([["X-Trace", "t"]]);
    // The token was never kept, so the new request has none.
    expect(
      peek(`SELECT auth_type, auth_data FROM request_auth WHERE request_id = '${created!.id}'`),
    ).toEqual([["bearer", '{"token":""}']]);
  });

  it("restore is refused once the request is gone; its sends stay until cleared", async () => {
    const { projectId, request } = await setUp();
    bridge.answer("make_http_request", reply(200, "ok"));
    await sendTo(request, "http://127.0.0.1:1/x");
    const [[id]] = peek("SELECT id FROM history") as [[string]];
    db.exec(`DELETE FROM requests WHERE id = '${request.id}'`);
    useRequestStore.getState().setRequests(projectId, []);
    const record = (await historyController.getRecord(id))!;
    expect(historyController.restoreBlocked(record)).toBe(
      "The request it was sent from no longer exists",
    );
    expect(historyController.restore(record)).toBe(false);
    expect(peek("SELECT count(*) FROM history")).toEqual([[1]]);
  });

  it("clears per request, per project, and by age", async () => {
    const { projectId, request } = await setUp();
    const other = await requestController.createRequest(projectId, "Other", "GET");
    const second = await projectController.createNewProject("Blog", "", "#0e61b1");
    const elsewhere = await requestController.createRequest(second.uid, "B", "GET");
    bridge.answer("make_http_request", reply(200, "ok"));
    for (const r of [request, request, other, elsewhere]) await sendTo(r, "http://127.0.0.1:1/");
    await historyController.loadEntries(projectId);

    await historyController.clearRequest(projectId, request.id);
    expect(peek("SELECT request_id FROM history ORDER BY request_id")).toEqual(
      [[other.id], [elsewhere.id]].sort(),
    );
    expect(useHistoryStore.getState().entriesByProject[projectId].map((e) => e.request_id)).toEqual(
      [other.id],
    );
    await historyController.clearProject(projectId);
    expect(peek("SELECT request_id FROM history")).toEqual([[elsewhere.id]]);

    // Older than the kept days goes; at most once a day per run.
    db.exec("UPDATE history SET sent_at = 0");
    useSettingsStore.getState().updateSetting("history_keep_days", 30);
    const day = 24 * 60 * 60 * 1000;
    // The sends above pruned already (now); a day later it runs again.
    const later = Date.now() + 2 * day;
    await historyRecorder.pruneIfDue(later);
    expect(peek("SELECT count(*) FROM history")).toEqual([[0]]);
    db.exec(
      "INSERT INTO history (id, project_id, sent_at, method, url) VALUES ('old', '" +
        second.uid +
        "', 0, 'GET', 'u')",
    );
    await historyRecorder.pruneIfDue(later + 1000);
    expect(peek("SELECT count(*) FROM history")).toEqual([[1]]);
  });
});
