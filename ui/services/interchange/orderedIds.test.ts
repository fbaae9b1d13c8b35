import { describe, expect, it } from "vitest";
import { orderedIds } from "./orderedIds";

const VERSION_7 = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe("orderedIds", () => {
  it.each([
    ["a fresh maker", orderedIds()],
    [
      "the counter's last values, then the next millisecond",
      orderedIds(1_700_000_000_000, 2 ** 24 - 3),
    ],
    ["the latest time the layout holds", orderedIds(2 ** 48 - 2, 2 ** 24 - 2)],
  ])("%s: well-formed ids in increasing order", (_name, next) => {
    const ids = Array.from({ length: 5000 }, next);
    for (const id of ids) expect(id).toMatch(VERSION_7);
    for (let i = 1; i < ids.length; i++) expect(ids[i] > ids[i - 1]).toBe(true);
  });

  it("puts the time first and keeps makers of the same millisecond apart", () => {
    const now = Date.UTC(2026, 0, 2, 3, 4, 5, 6);
    const a = orderedIds(now);
    const b = orderedIds(now);
    const first = a();
    expect(first.replace("-", "").slice(0, 12)).toBe(now.toString(16).padStart(12, "0"));
    const seen = new Set<string>();
    for (let i = 0; i < 20000; i++) {
      seen.add(a());
      seen.add(b());
    }
    expect(seen.size).toBe(40000);
  });
});
