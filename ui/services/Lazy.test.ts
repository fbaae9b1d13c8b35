import { describe, expect, it } from "vitest";
import { Lazy } from "./Lazy";

/** A maker whose attempts the test settles by hand, in any order. */
function controlledMaker() {
  const attempts: Array<{ resolve: (v: string) => void; reject: (e: unknown) => void }> = [];
  const make = () => new Promise<string>((resolve, reject) => attempts.push({ resolve, reject }));
  return { attempts, make };
}

describe("Lazy", () => {
  it("makes once for callers that arrive together and keeps the value", async () => {
    const { attempts, make } = controlledMaker();
    const lazy = new Lazy(make);
    const both = Promise.all([lazy.get(), lazy.get()]);
    attempts[0].resolve("db");
    await expect(both).resolves.toEqual(["db", "db"]);
    await expect(lazy.get()).resolves.toBe("db");
    expect(attempts).toHaveLength(1);
  });

  it("gives a failure to every waiter and tries again on the next call", async () => {
    const { attempts, make } = controlledMaker();
    const lazy = new Lazy(make);
    const both = Promise.allSettled([lazy.get(), lazy.get()]);
    attempts[0].reject("locked");
    expect((await both).map((r) => r.status)).toEqual(["rejected", "rejected"]);
    const again = lazy.get();
    attempts[1].resolve("db");
    await expect(again).resolves.toBe("db");
  });

  it("lets no attempt begun before a reset install its value", async () => {
    const { attempts, make } = controlledMaker();
    const lazy = new Lazy(make);
    const old = lazy.get();
    lazy.reset();
    const fresh = lazy.get();
    attempts[1].resolve("new");
    attempts[0].resolve("old");
    await expect(old).resolves.toBe("old");
    await expect(fresh).resolves.toBe("new");
    await expect(lazy.get()).resolves.toBe("new");
    expect(attempts).toHaveLength(2);
  });
});
