import { describe, expect, it } from "vitest";
import { METHODS, methodColor, methodShortLabel } from "./methodColors";

describe("method labels", () => {
  it.each([
    ["GET", "GET"],
    ["POST", "POST"],
    ["PATCH", "PATCH"],
    ["DELETE", "DEL"],
    ["OPTIONS", "OPT"],
    ["PROPFIND", "PROPF"],
    ["purge", "PURGE"],
  ])("%s shows as %s", (method, label) => {
    expect(methodShortLabel(method)).toBe(label);
  });

  it("gives each known method a theme colour and others none", () => {
    expect(METHODS.map(methodColor)).toEqual(
      METHODS.map((m) => `var(--method-${m.toLowerCase()})`),
    );
    expect(methodColor("PROPFIND")).toBeUndefined();
  });
});
