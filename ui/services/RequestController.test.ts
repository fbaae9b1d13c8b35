import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppState } from "../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import {
  makeRequest,
  requestRow,
  resetRequestState,
  storedRequest,
} from "../tests/helpers/requestState";
import { useNoticeStore } from "../stores/NoticeStore";
import { useRequestStore } from "../stores/RequestStore";
import { requestController } from "./RequestController";
import type { HttpRequestArgs } from "./requestParts/assemble";
import {
  INSERT_BODY,
  INSERT_PARAM,
  INSERT_REQUEST,
  requestRepository,
  SELECT_REQUESTS,
} from "./RequestRepository";
import type { HttpResponse } from "../types/request";

const SELECT_BODY = "SELECT id FROM request_body WHERE request_id = $1";
const DELETE_PARAMS = "DELETE FROM request_params WHERE request_id = $1";
const UUID: unknown = expect.stringMatching(/^[0-9a-f-]{36}$/);

let bridge: FakeBridge;

beforeEach(() => {
  resetAppState();
  resetRequestState();
  bridge = installFakeBridge();
});

const sql = () => bridge.sqlCalls().map(({ query, values }) => [query, values]);

describe("RequestRepository", () => {
  it.each([
    [
      "a list",
      JSON.stringify([{ id: "a", key: "k", value: "v", description: null, is_active: 1 }]),
      [{ id: "a", key: "k", value: "v", description: null, is_active: 1, request_id: "" }],
    ],
    ["a text that is not JSON", "not json", []],
    ["JSON that is not a list", '{"a":1}', []],
    ["no text", null, []],
  ])("loads a project's rows in one query, with params from %s", async (_, stored, params) => {
    bridge.answerSql("json_group_array", [{ ...requestRow(), params: stored }]);
    await expect(requestRepository.getRequests("p1")).resolves.toEqual([makeRequest({ params })]);
    expect(sql()).toEqual([[SELECT_REQUESTS, ["p1"]]]);
  });

  it("creates the request row and a body row of type none", async () => {
    const repository = requestRepository;
    await repository.createRequest(makeRequest({ url: "", body_type: undefined, body: "" }));
    expect(sql()).toEqual([
      [INSERT_REQUEST, ["r1", null, "p1", "Get users", "GET", ""]],
      [INSERT_BODY, [UUID, "r1", "none", null]],
    ]);
  });

  const updates: Array<{
    name: string;
    changes: Record<string, unknown>;
    bodyRow?: boolean;
    want: unknown[][];
  }> = [
    {
      name: "method and url only",
      changes: { method: "POST", url: "http://x" },
      want: [
        ["UPDATE requests SET method = $1, url = $2 WHERE id = $3", ["POST", "http://x", "r1"]],
      ],
    },
    {
      name: "params only touches neither requests nor request_body",
      changes: {
        params: [
          { id: "a", key: "a", value: "1", description: null, is_active: 1 },
          { id: "b", key: "", value: "v", description: "d", is_active: 0 },
          { id: "c", key: "c", value: "", is_active: 0 },
          { id: "blank", key: "", value: "", description: "", is_active: 1, request_id: "" },
        ],
      },
      want: [
        [DELETE_PARAMS, ["r1"]],
        [INSERT_PARAM, ["a", "r1", "a", "1", "", 1]],
        [INSERT_PARAM, ["b", "r1", "", "v", "d", 0]],
        [INSERT_PARAM, ["c", "r1", "c", "", "", 0]],
      ],
    },
    {
      name: "a body on a request with a body row updates it",
      changes: { body: '{"a":1}', body_type: "json" },
      bodyRow: true,
      want: [
        [SELECT_BODY, ["r1"]],
        [
          "UPDATE request_body SET raw_data = $1, body_type = $2 WHERE request_id = $3",
          ['{"a":1}', "json", "r1"],
        ],
      ],
    },
    {
      name: "an empty body on a request without a body row inserts one of type none",
      changes: { body: "" },
      want: [
        [SELECT_BODY, ["r1"]],
        [INSERT_BODY, [UUID, "r1", "none", null]],
      ],
    },
    {
      name: "every field of a save, in order",
      changes: { url: "u", method: "GET", body: null, body_type: "none", params: [] },
      bodyRow: true,
      want: [
        ["UPDATE requests SET method = $1, url = $2 WHERE id = $3", ["GET", "u", "r1"]],
        [SELECT_BODY, ["r1"]],
        [
          "UPDATE request_body SET raw_data = $1, body_type = $2 WHERE request_id = $3",
          [null, "none", "r1"],
        ],
        [DELETE_PARAMS, ["r1"]],
      ],
    },
  ];
  it.each(updates)("update: $name", async ({ changes, bodyRow, want }) => {
    if (bodyRow) bridge.answerSql(SELECT_BODY, [{ id: "b1" }]);
    const repository = requestRepository;
    await repository.updateRequest({ id: "r1", ...changes });
    expect(sql()).toEqual(want);
  });

  it("stops at the first failing statement", async () => {
    bridge.failSql("UPDATE requests", "database is locked");
    const repository = requestRepository;
    await expect(repository.updateRequest({ id: "r1", url: "u", params: [] })).rejects.toBe(
      "database is locked",
    );
    expect(sql()).toHaveLength(1);
  });
});

describe("RequestController", () => {
  const args = (overrides: Partial<HttpRequestArgs> = {}): HttpRequestArgs => ({
    method: "GET",
    url: "http://127.0.0.1:1/users?a=1",
    headers: {},
    header_list: [["Accept", "*/*"]],
    body: null,
    options: {
      timeout_ms: 0,
      follow_redirects: true,
      max_redirects: 10,
      verify_tls: true,
      request_id: "send-1",
    },
    ...overrides,
  });
  const send = (overrides: Partial<HttpRequestArgs> = {}) =>
    requestController.sendRequest(makeRequest(), args(overrides));
  const response: HttpResponse = {
    status: 200,
    status_text: "OK",
    headers: {},
    body: "{}",
    time_ms: 5,
  };

  it("loads into the store, and gives [] and logs when loading fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.answerSql("json_group_array", [requestRow()]);
    await expect(requestController.getRequests("p1")).resolves.toHaveLength(1);
    expect(storedRequest()).toEqual(makeRequest());

    bridge.failSql("json_group_array", "disk I/O error");
    await expect(requestController.getRequests("p1")).resolves.toEqual([]);
    expect(error).toHaveBeenCalledWith("Failed to get requests:", "disk I/O error");
    expect(storedRequest()).toEqual(makeRequest());

    bridge.answerSql("json_group_array", [
      requestRow(),
      { ...requestRow({ id: "r2" }), url: null },
    ]);
    await expect(requestController.getRequests("p1")).resolves.toEqual([]);
    expect(error).toHaveBeenLastCalledWith(
      "Failed to get requests:",
      "Unexpected answer from the host to plugin:sql|select: 1.url: Invalid type: Expected string but received null",
    );
    expect(storedRequest()).toEqual(makeRequest());
  });

  it("creates a request first in its project's list", async () => {
    useRequestStore.getState().setRequests("p1", [makeRequest({ id: "old" })]);
    const created = await requestController.createRequest("p1", " New ", "PATCH");
    expect(created).toEqual({
      id: UUID,
      project_id: "p1",
      name: " New ",
      method: "PATCH",
      url: "",
      collection_id: null,
    });
    expect(useRequestStore.getState().requestsByProject.p1.map((r) => r.id)).toEqual([
      created.id,
      "old",
    ]);
  });

  it("rethrows a failed create and leaves the store", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.failSql("INSERT INTO requests", "constraint failed");
    await expect(requestController.createRequest("p1", "x", "GET")).rejects.toBe(
      "constraint failed",
    );
    expect(error).toHaveBeenCalledWith("Failed to create request:", "constraint failed");
    expect(useRequestStore.getState().requestsByProject.p1).toBeUndefined();
  });

  it("writes only the method for updateRequestMethod and keeps is_dirty", async () => {
    useRequestStore.getState().setRequests("p1", [makeRequest({ is_dirty: true })]);
    await requestController.updateRequestMethod("r1", "p1", "PUT");
    expect(sql()).toEqual([["UPDATE requests SET method = $1 WHERE id = $2", ["PUT", "r1"]]]);
    expect(storedRequest()).toMatchObject({ method: "PUT", is_dirty: true });

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.failSql("UPDATE requests", "busy");
    await expect(requestController.updateRequestMethod("r1", "p1", "GET")).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith("Failed to update request method:", "busy");
  });

  it("shows the host's answer to the caller before the store holds it, so a large body's load starts first", async () => {
    const kept: HttpResponse = {
      ...response,
      body: "",
      body_id: "b1",
      sizes: { headers: 10, body: 9, decoded: 9 },
    };
    bridge.answer("make_http_request", kept);
    useRequestStore.getState().setRequests("p1", [makeRequest()]);
    const seen: [string | null | undefined, HttpResponse | undefined][] = [];
    await requestController.sendRequest(makeRequest(), args(), undefined, (answer) =>
      seen.push([answer.body_id, storedRequest()?.response]),
    );
    expect(seen).toEqual([["b1", undefined]]);
    expect(storedRequest()?.response).toEqual(kept);
  });

  it("sends the assembled arguments, asks the host to keep the body, and sends once at a time", async () => {
    bridge.answer("make_http_request", response);
    const release = bridge.hold("make_http_request");
    useRequestStore.getState().setRequests("p1", [makeRequest()]);
    const first = send();
    await expect(send()).resolves.toBeNull();
    release();
    await expect(first).resolves.toEqual(response);
    expect(bridge.callsTo("make_http_request").map((c) => c.args)).toEqual([
      { ...args(), options: { ...args().options, max_response_bytes: 2 ** 30 }, keep_body: true },
    ]);
  });

  it("releases the kept body of the response it replaces, and only that one", async () => {
    const kept = (id: string) => ({ ...response, body_id: id });
    useRequestStore
      .getState()
      .setRequests("p1", [
        makeRequest({ response: kept("old") }),
        makeRequest({ id: "r2", response: kept("other") }),
      ]);
    bridge.answer("make_http_request", kept("new"));
    bridge.answer("release_response", null);
    await send();
    await vi.waitFor(() => expect(bridge.callsTo("release_response")).toHaveLength(1));
    expect(bridge.callsTo("release_response")[0].args).toEqual({ id: "old" });
    expect(storedRequest()?.response?.body_id).toBe("new");
  });

  it("refuses an answer that is not a response and keeps the old one", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    useRequestStore.getState().setRequests("p1", [makeRequest({ response })]);
    bridge.answer("make_http_request", { status: "200", body: 5 });
    await expect(send()).rejects.toBe(
      'Unexpected answer from the host to make_http_request: status: Invalid type: Expected number but received "200"',
    );
    expect(storedRequest()?.response).toEqual(response);
    expect(bridge.callsTo("release_response")).toHaveLength(0);
  });

  it("puts the response on its own record and keeps edits made while in flight", async () => {
    bridge.answer("make_http_request", response);
    const release = bridge.hold("make_http_request");
    useRequestStore.getState().setRequests("p1", [makeRequest(), makeRequest({ id: "r2" })]);
    const sent = send({ body: "b" });
    useRequestStore
      .getState()
      .updateRequest({ id: "r1", project_id: "p1", url: "edited", is_dirty: true });
    release();
    await expect(sent).resolves.toEqual(response);
    expect(storedRequest()).toMatchObject({ url: "edited", is_dirty: true, response });
    expect(storedRequest("p1", "r2")?.response).toBeUndefined();
  });

  it("logs and rethrows a failed send, keeping the old response", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.fail("make_http_request", "error sending request for url (http://127.0.0.1:1/)");
    useRequestStore.getState().setRequests("p1", [makeRequest({ response })]);
    await expect(send()).rejects.toMatch(/^error sending/);
    expect(error).toHaveBeenCalledWith(
      "Failed to execute request:",
      "error sending request for url (http://127.0.0.1:1/)",
    );
    expect(storedRequest()?.response).toEqual(response);
  });

  it("saves, merges the fields and clears is_dirty; a failed save keeps it dirty", async () => {
    useRequestStore.getState().setRequests("p1", [makeRequest({ is_dirty: true, url: "new" })]);
    await expect(
      requestController.updateRequest("r1", "p1", { url: "new", method: "POST" }),
    ).resolves.toBe(true);
    expect(storedRequest()).toMatchObject({ url: "new", method: "POST", is_dirty: false });

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    useRequestStore
      .getState()
      .updateRequest({ id: "r1", project_id: "p1", url: "newer", is_dirty: true });
    bridge.failSql("UPDATE requests", "readonly database");
    await expect(requestController.updateRequest("r1", "p1", { url: "newer" })).resolves.toBe(
      false,
    );
    expect(error).toHaveBeenCalledWith("Failed to update request:", "readonly database");
    expect(useNoticeStore.getState().take()).toEqual([
      { kind: "error", text: "Could not save the request." },
    ]);
    bridge.failSql(
      "UPDATE requests",
      "error returned from database: (code: 13) database or disk is full",
    );
    await requestController.updateRequest("r1", "p1", { url: "newer" });
    expect(useNoticeStore.getState().take()).toEqual([
      { kind: "error", text: "Could not save: the disk is full. Free some space and save again." },
    ]);
    expect(storedRequest()).toMatchObject({ url: "newer", is_dirty: true });
  });

  it("keeps an edit typed while the save was being written, and the request dirty", async () => {
    useRequestStore.getState().setRequests("p1", [makeRequest({ is_dirty: true, url: "a" })]);
    const release = bridge.hold("plugin:sql|execute");
    const saved = requestController.updateRequest("r1", "p1", { url: "a", method: "GET" });
    await flushAsync();
    useRequestStore
      .getState()
      .updateRequest({ id: "r1", project_id: "p1", url: "ab", is_dirty: true });
    release();
    await expect(saved).resolves.toBe(true);
    expect(storedRequest()).toMatchObject({ url: "ab", method: "GET", is_dirty: true });
  });
});
