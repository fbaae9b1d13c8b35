import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { describe, expect, test } from "vitest";

import { sql } from "../helpers/database.ts";
import { startHeadless, type Headless } from "../helpers/headless.ts";
import { freshDir } from "../helpers/paths.ts";

// The statements the request repository runs when the page creates a request.
const INSERT_REQUEST =
  "INSERT INTO requests (id, collection_id, project_id, name, method, url)\nVALUES ($1, $2, $3, $4, $5, $6)";
const INSERT_BODY =
  "INSERT INTO request_body (id, request_id, body_type, raw_data)\nVALUES ($1, $2, $3, $4)";
const DB = "sqlite:tessarin.db";

const KILLS = 50;
const IN_FLIGHT = 4;

function sqlite(file: string, sql: string): string {
  return execFileSync("sqlite3", [file, sql], { encoding: "utf8" }).trim();
}

const execute = (headless: Headless, query: string, values: unknown[]) =>
  sql(headless, query, values, "execute");

/** Saves requests one after another until the server goes away; answered ids land in `saved`. */
async function saveUntilKilled(headless: Headless, project: string, saved: string[]) {
  for (;;) {
    const id = randomUUID();
    try {
      await execute(headless, INSERT_REQUEST, [id, null, project, `r ${id}`, "POST", "http://x/"]);
      await execute(headless, INSERT_BODY, [randomUUID(), id, "json", `{"id":"${id}"}`]);
    } catch {
      return; // the kill landed mid-save: this one was never answered
    }
    saved.push(id);
  }
}

describe("crash durability", () => {
  test(`${KILLS} kills with SIGKILL mid-save lose nothing that was answered`, async () => {
    const home = freshDir();
    const file = `${home}/config/dev.orvendal.tessarin/tessarin.db`;
    const project = randomUUID();
    const saved: string[] = [];
    let headless = await startHeadless({ home });
    expect(await headless.call("plugin:sql|load", { db: DB })).toEqual({ ok: true, value: DB });
    await execute(headless, "INSERT INTO projects (uid, name) VALUES ($1, $2)", [project, "crash"]);

    for (let round = 0; round < KILLS; round++) {
      const savers = Array.from({ length: IN_FLIGHT }, () =>
        saveUntilKilled(headless, project, saved),
      );
      await new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 300));
      await headless.kill();
      await Promise.all(savers);

      expect(sqlite(file, "PRAGMA integrity_check"), `round ${round}`).toBe("ok");
      headless = await startHeadless({ home });
      expect(await headless.call("plugin:sql|load", { db: DB })).toEqual({ ok: true, value: DB });
      const rows = await sql(
        headless,
        "SELECT r.id FROM requests r JOIN request_body b ON b.request_id = r.id AND b.raw_data = json_object('id', r.id)",
      );
      const present = new Set(rows.map((row) => String(row.id)));
      const lost = saved.filter((id) => !present.has(id));
      expect(lost, `round ${round}: answered saves missing after the kill`).toEqual([]);
    }
    await headless.stop();
    // The loop really saved between kills.
    expect(saved.length).toBeGreaterThan(KILLS);
  }, 300_000);
});
