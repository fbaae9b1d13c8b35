import { afterEach, describe, expect, it } from "vitest";
import { invokeCommand } from "./invokeCommand";

afterEach(() => {
  delete window.__BRIDGE__;
});

describe("invokeCommand", () => {
  it("passes name, arguments and options through and resolves with the host's value", async () => {
    const seen: unknown[] = [];
    window.__BRIDGE__ = {
      invoke: async (name, args, options) => {
        seen.push([name, args, options]);
        return { ok: 1 };
      },
    };
    await expect(invokeCommand("greet", { name: "Ada" }, { x: 1 })).resolves.toEqual({ ok: 1 });
    expect(seen).toEqual([["greet", { name: "Ada" }, { x: 1 }]]);
  });

  it("rejects with the host's plain error text", async () => {
    window.__BRIDGE__ = { invoke: () => Promise.reject("command greet not found") };
    await expect(invokeCommand("greet")).rejects.toBe("command greet not found");
  });
});
