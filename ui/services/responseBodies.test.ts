import { beforeEach, describe, expect, it } from "vitest";
import { hostError, installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { saveResponseBody } from "./responseBodies";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});

describe("saving a kept body", () => {
  it("asks for a path in the save dialog, then has the host write the bytes there", async () => {
    bridge.answer("open_file_dialog", "/home/u/response.json");
    bridge.answer("save_response", 42);
    await expect(saveResponseBody("abc", "response.json")).resolves.toBe(true);
    expect(bridge.callsTo("open_file_dialog")[0].args).toEqual({
      kind: "save",
      title: "Save response",
      suggested_name: "response.json",
    });
    expect(bridge.callsTo("save_response")[0].args).toEqual({
      id: "abc",
      path: "/home/u/response.json",
    });
  });

  it("writes nothing when the dialog is cancelled, and passes the host's reason on", async () => {
    bridge.answer("open_file_dialog", null);
    await expect(saveResponseBody("abc", "r.bin")).resolves.toBe(false);
    expect(bridge.callsTo("save_response")).toHaveLength(0);

    bridge.answer("open_file_dialog", "/ro/r.bin");
    bridge.on(
      "save_response",
      hostError("could not save the response to /ro/r.bin: Permission denied"),
    );
    await expect(saveResponseBody("abc", "r.bin")).rejects.toBe(
      "could not save the response to /ro/r.bin: Permission denied",
    );
  });
});
