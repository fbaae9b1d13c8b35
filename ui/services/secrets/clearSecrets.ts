// Secrets that earlier builds, or runs without a Secret Service, stored in clear move to the
// keyring when their project loads and an unlocked keyring is there. Each value goes to the
// keyring first; only then does its row get the marker, in one write that applies only if the
// row is still as read. A keyring that is locked or refuses changes nothing: the value stays
// where it was, still usable.
import * as v from "valibot";
import { database } from "../DatabaseService";
import { SECRET_MEMBER, parseAuth } from "../requestParts/auth";
import { KEYRING, keyring, type SecretScope } from "./keyring";

type Json = Record<string, unknown>;

function objectOf(text: string | null): Json | null {
  if (text === null || text === "") return null;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Json)
      : null;
  } catch {
    return null;
  }
}

/** The auth text with its secret marked, and the secret; null when it holds none in clear. */
function clearAuth(
  authType: unknown,
  text: string | null,
): { marked: Json; secret: string; member: string } | null {
  const data = objectOf(text);
  const member = SECRET_MEMBER[parseAuth(authType, "{}").type];
  if (!data || !member || data.stored === KEYRING) return null;
  const secret = data[member];
  if (typeof secret !== "string" || secret === "") return null;
  return { marked: { ...data, [member]: "", stored: KEYRING }, secret, member };
}

const environmentRow = v.object({ id: v.string(), variables: v.string() });
const authRow = v.object({
  request_id: v.string(),
  auth_type: v.nullable(v.string()),
  auth_data: v.nullable(v.string()),
});
const draftRow = v.object({ request_id: v.string(), data: v.string() });

export class ClearSecretMover {
  private readonly running = new Map<string, Promise<void>>();
  private readonly done = new Set<string>();

  /**
   * Moves the project's clear secrets once per run; a run that could not finish (no keyring,
   * locked, refusing) is tried again at the next load. Never rejects: loading goes on either way.
   */
  settle(projectId: string): Promise<void> {
    if (this.done.has(projectId)) return Promise.resolve();
    let run = this.running.get(projectId);
    if (!run) {
      run = this.move(projectId)
        .then((finished) => {
          if (finished) this.done.add(projectId);
        })
        .catch((error: unknown) => console.error("Failed to move secrets to the keyring:", error))
        .finally(() => this.running.delete(projectId));
      this.running.set(projectId, run);
    }
    return run;
  }

  /** Forgets what was done (tests start each case afresh). */
  reset(): void {
    this.running.clear();
    this.done.clear();
  }

  private async move(projectId: string): Promise<boolean> {
    if (!(await keyring.readyNow())) return false;
    await keyring.retryDeletions();
    const moved =
      (await this.environments(projectId)) +
      (await this.auths(projectId)) +
      (await this.drafts(projectId));
    // The rows' old pages are overwritten in the file (secure_delete); the log still holds
    // copies of them until a checkpoint empties it.
    if (moved > 0) await database.select("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }

  private async environments(projectId: string): Promise<number> {
    const rows = await database.selectRows(
      environmentRow,
      "SELECT id, variables FROM environments WHERE project_id = $1",
      [projectId],
    );
    let moved = 0;
    for (const row of rows) {
      let list: unknown;
      try {
        list = JSON.parse(row.variables);
      } catch {
        continue;
      }
      if (!Array.isArray(list)) continue;
      let changed = false;
      const marked: unknown[] = [];
      for (const item of list as unknown[]) {
        const variable = item as Json;
        const inClear =
          typeof item === "object" &&
          item !== null &&
          variable.secret === true &&
          variable.stored !== KEYRING &&
          typeof variable.name === "string" &&
          typeof variable.value === "string" &&
          variable.value !== "";
        if (!inClear) {
          marked.push(item);
          continue;
        }
        const key = { project: projectId, scope: "environment" as const, owner: row.id };
        await keyring.store({ ...key, name: variable.name as string }, variable.value as string);
        marked.push({ ...variable, value: "", stored: KEYRING });
        changed = true;
      }
      if (!changed) continue;
      await database.execute(
        "UPDATE environments SET variables = $1 WHERE id = $2 AND variables = $3",
        [JSON.stringify(marked), row.id, row.variables],
      );
      moved++;
    }
    return moved;
  }

  private async auths(projectId: string): Promise<number> {
    const rows = await database.selectRows(
      authRow,
      "SELECT a.request_id, a.auth_type, a.auth_data FROM request_auth a JOIN requests r ON r.id = a.request_id WHERE r.project_id = $1",
      [projectId],
    );
    let moved = 0;
    for (const row of rows) {
      const found = clearAuth(row.auth_type, row.auth_data);
      if (!found) continue;
      await this.store(projectId, "request", row.request_id, found);
      await database.execute(
        "UPDATE request_auth SET auth_data = $1 WHERE request_id = $2 AND auth_data = $3",
        [JSON.stringify(found.marked), row.request_id, row.auth_data],
      );
      moved++;
    }
    return moved;
  }

  private async drafts(projectId: string): Promise<number> {
    const rows = await database.selectRows(
      draftRow,
      "SELECT request_id, data FROM request_drafts WHERE project_id = $1",
      [projectId],
    );
    let moved = 0;
    for (const row of rows) {
      const fields = objectOf(row.data);
      if (!fields || typeof fields.auth_data !== "string") continue;
      const found = clearAuth(fields.auth_type, fields.auth_data);
      if (!found) continue;
      await this.store(projectId, "draft", row.request_id, found);
      const data = JSON.stringify({ ...fields, auth_data: JSON.stringify(found.marked) });
      await database.execute(
        "UPDATE request_drafts SET data = $1 WHERE request_id = $2 AND data = $3",
        [data, row.request_id, row.data],
      );
      moved++;
    }
    return moved;
  }

  private store(
    project: string,
    scope: SecretScope,
    owner: string,
    found: { secret: string; member: string },
  ): Promise<void> {
    return keyring.store({ project, scope, owner, name: found.member }, found.secret);
  }
}

export const clearSecrets = new ClearSecretMover();
