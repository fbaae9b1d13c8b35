import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { callHost } from "./hostCommands";

const response = { status: 200, status_text: "OK", headers: {}, body: "", time_ms: 1 };
const sendArgs = { method: "GET", url: "http://127.0.0.1:1/", headers: {}, body: null };

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});

describe("callHost", () => {
  it.each([
    ["plugin:sql|load", 7, "Invalid type: Expected string but received 7"],
    ["plugin:sql|execute", [1], "1: Invalid type: Expected number but received undefined"],
    ["plugin:sql|execute", [1, "2"], '1: Invalid type: Expected number but received "2"'],
    ["plugin:sql|select", { rows: [] }, "Invalid type: Expected Array but received Object"],
    ["plugin:sql|select", [null], "0: Invalid type: Expected Object but received null"],
    ["make_http_request", null, "Invalid type: Expected Object but received null"],
    [
      "make_http_request",
      { ...response, headers: { a: 1 } },
      "headers.a: Invalid type: Expected string but received 1",
    ],
    [
      "make_http_request",
      { ...response, sizes: { headers: 1, body: 2, decoded: "3" } },
      'sizes.decoded: Invalid type: Expected number but received "3"',
    ],
  ] as const)("refuses %s answering %j", async (command, answer, fault) => {
    bridge.answer(command, answer);
    const args = command === "make_http_request" ? sendArgs : { db: "d", query: "q", values: [] };
    await expect(callHost(command, args as never)).rejects.toBe(
      `Unexpected answer from the host to ${command}: ${fault}`,
    );
  });

  it("passes a well-formed answer through, with members a newer host appends", async () => {
    const full = { ...response, body_id: null, added_later: { x: 1 } };
    bridge.answer("make_http_request", full);
    await expect(callHost("make_http_request", sendArgs)).resolves.toEqual(full);
    expect(bridge.callsTo("make_http_request")[0].args).toEqual(sendArgs);
  });

  it("passes the host's own error text through unchanged", async () => {
    bridge.fail("plugin:sql|load", "unable to open database file");
    await expect(callHost("plugin:sql|load", { db: "d" })).rejects.toBe(
      "unable to open database file",
    );
  });
});
