import { describe, expect, it } from "vitest";
import { coalesce } from "./coalesce";

describe("coalesced writes", () => {
  it("writes the first value, then only the newest of those given meanwhile, and settles once", async () => {
    const written: number[] = [];
    const settled: number[] = [];
    let release: () => void = () => {};
    const writer = coalesce(
      (v: number) => {
        written.push(v);
        return new Promise<void>((resolve) => (release = resolve));
      },
      (v) => settled.push(v),
    );
    for (const v of [15, 16, 17, 18, 19]) writer.push(v);
    expect(written).toEqual([15]);
    release();
    await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
    expect(written).toEqual([15, 19]);
    release();
    await writer.idle();
    expect(settled).toEqual([19]);
  });

  it("keeps going after a failed write", async () => {
    const written: string[] = [];
    const writer = coalesce(async (v: string) => {
      written.push(v);
      if (v === "bad") throw new Error("disk full");
    });
    writer.push("bad");
    writer.push("good");
    await writer.idle();
    expect(written).toEqual(["bad", "good"]);
  });
});
