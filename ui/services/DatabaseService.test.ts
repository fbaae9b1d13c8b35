import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { database } from "./DatabaseService";
import { SqlClient } from "./SqlClient";

let bridge: FakeBridge;

beforeEach(() => {
  database.resetForTests();
  bridge = installFakeBridge();
});

describe("SqlClient", () => {
  it("loads by identifier and keeps the identifier the host answers", async () => {
    bridge.answer("plugin:sql|load", "sqlite:other.db");
    const client = await SqlClient.load("sqlite:tessarin.db");
    expect(bridge.callsTo("plugin:sql|load")[0].args).toEqual({ db: "sqlite:tessarin.db" });
    expect(client.path).toBe("sqlite:other.db");
    await client.select("SELECT 1");
    expect(bridge.callsTo("plugin:sql|select")[0].args.db).toBe("sqlite:other.db");
  });

  it("sends an empty value list when none is given and maps [rows, id] in that order", async () => {
    bridge.answer("plugin:sql|execute", [3, 17]);
    const client = await SqlClient.load("sqlite:tessarin.db");
    await expect(client.execute("DELETE FROM t")).resolves.toEqual({
      rowsAffected: 3,
      lastInsertId: 17,
    });
    await client.select("SELECT * FROM t");
    expect(bridge.sqlCalls().map((c) => c.values)).toEqual([[], []]);
  });

  it("closes the identifier it is given, not its own", async () => {
    const client = await SqlClient.load("sqlite:tessarin.db");
    await client.close("sqlite:else.db");
    expect(bridge.callsTo("plugin:sql|close")[0].args).toEqual({ db: "sqlite:else.db" });
  });
});

describe("DatabaseService", () => {
  it("opens once for callers that arrive together, then forwards", async () => {
    bridge.answerSql("SELECT", [{ a: 1 }]);
    const release = bridge.hold("plugin:sql|load");
    const rows = database.select("SELECT a");
    const other = database.execute("UPDATE t SET a = $1", [2]);
    release();
    await expect(rows).resolves.toEqual([{ a: 1 }]);
    await expect(other).resolves.toBeUndefined();
    expect(bridge.names()).toEqual(["plugin:sql|load", "plugin:sql|select", "plugin:sql|execute"]);
    expect(bridge.callsTo("plugin:sql|load")[0].args).toEqual({ db: "sqlite:tessarin.db" });
    expect(bridge.sqlCalls()[1]).toEqual({
      command: "execute",
      db: "sqlite:tessarin.db",
      query: "UPDATE t SET a = $1",
      values: [2],
    });
  });

  it("hands a failed opening to every waiter and opens again on the next call", async () => {
    bridge.fail("plugin:sql|load", "unable to open database file");
    const opening = (await Promise.allSettled([database.init()]))[0];
    expect(opening).toEqual({ status: "rejected", reason: "unable to open database file" });

    bridge.answer("plugin:sql|load", "sqlite:tessarin.db");
    await database.init();
    database.resetForTests();
    const db = database;
    bridge.fail("plugin:sql|load", "disk I/O error");
    const results = await Promise.allSettled([db.select("SELECT 1"), db.execute("DELETE FROM t")]);
    expect(results.map((r) => (r.status === "rejected" ? (r.reason as unknown) : "ok"))).toEqual([
      "disk I/O error",
      "disk I/O error",
    ]);

    bridge.answer("plugin:sql|load", "sqlite:tessarin.db");
    await expect(db.select("SELECT 1")).resolves.toEqual([]);
    expect(bridge.callsTo("plugin:sql|load")).toHaveLength(4);
    expect(bridge.callsTo("plugin:sql|select")).toHaveLength(1);
  });

  it("passes statement failures through unchanged", async () => {
    bridge.failSql("INSERT", "UNIQUE constraint failed: projects.uid (code 1555)");
    const db = database;
    await expect(db.execute("INSERT INTO projects (uid) VALUES ($1)", ["x"])).rejects.toBe(
      "UNIQUE constraint failed: projects.uid (code 1555)",
    );
    // The database stays open after a failing statement.
    await db.select("SELECT 1");
    expect(bridge.callsTo("plugin:sql|load")).toHaveLength(1);
  });
});
