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

/** Stores a found auth secret under its owner. */
function storeAuth(
  project: string,
  scope: SecretScope,
  owner: string,
  found: { secret: string; member: string },
): Promise<void> {
  return keyring.store({ project, scope, owner, name: found.member }, found.secret);
}

/** Stores an environment's clear secret variables; the list with them marked, or null. */
async function markVariables(project: string, owner: string, text: string): Promise<string | null> {
  let list: unknown;
  try {
    list = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(list)) return null;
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
    const key = { project, scope: "environment" as const, owner, name: variable.name as string };
    await keyring.store(key, variable.value as string);
    marked.push({ ...variable, value: "", stored: KEYRING });
    changed = true;
  }
  return changed ? JSON.stringify(marked) : null;
}

/**
 * One place that may hold secrets in clear: its rows, and for a row the text that replaces the
 * old one once the secrets are in the keyring (null: nothing to move). The update takes the new
 * text, the row's id and its old text, so it applies only to a row still as read.
 */
interface Place<S extends v.GenericSchema> {
  row: S;
  select: string;
  update: string;
  id: (row: v.InferOutput<S>) => string;
  old: (row: v.InferOutput<S>) => string | null;
  mark: (project: string, row: v.InferOutput<S>) => Promise<string | null>;
}

/** A place's step: moves what its rows hold for a project, giving how many rows changed. */
function step<S extends v.GenericSchema>(place: Place<S>) {
  return async (project: string): Promise<number> => {
    const rows = await database.selectRows(place.row, place.select, [project]);
    let moved = 0;
    for (const row of rows) {
      const marked = await place.mark(project, row);
      if (marked === null) continue;
      await database.execute(place.update, [marked, place.id(row), place.old(row)]);
      moved++;
    }
    return moved;
  };
}

const places = [
  step({
    row: v.object({ id: v.string(), variables: v.string() }),
    select: "SELECT id, variables FROM environments WHERE project_id = $1",
    update: "UPDATE environments SET variables = $1 WHERE id = $2 AND variables = $3",
    id: (row) => row.id,
    old: (row) => row.variables,
    mark: (project, row) => markVariables(project, row.id, row.variables),
  }),
  step({
    row: v.object({
      request_id: v.string(),
      auth_type: v.nullable(v.string()),
      auth_data: v.nullable(v.string()),
    }),
    select:
      "SELECT a.request_id, a.auth_type, a.auth_data FROM request_auth a JOIN requests r ON r.id = a.request_id WHERE r.project_id = $1",
    update: "UPDATE request_auth SET auth_data = $1 WHERE request_id = $2 AND auth_data = $3",
    id: (row) => row.request_id,
    old: (row) => row.auth_data,
    mark: async (project, row) => {
      const found = clearAuth(row.auth_type, row.auth_data);
      if (!found) return null;
      await storeAuth(project, "request", row.request_id, found);
      return JSON.stringify(found.marked);
    },
  }),
  step({
    row: v.object({ request_id: v.string(), data: v.string() }),
    select: "SELECT request_id, data FROM request_drafts WHERE project_id = $1",
    update: "UPDATE request_drafts SET data = $1 WHERE request_id = $2 AND data = $3",
    id: (row) => row.request_id,
    old: (row) => row.data,
    mark: async (project, row) => {
      const fields = objectOf(row.data);
      if (!fields || typeof fields.auth_data !== "string") return null;
      const found = clearAuth(fields.auth_type, fields.auth_data);
      if (!found) return null;
      await storeAuth(project, "draft", row.request_id, found);
      return JSON.stringify({ ...fields, auth_data: JSON.stringify(found.marked) });
    },
  }),
];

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
    let moved = 0;
    for (const place of places) moved += await place(projectId);
    // The rows' old pages are overwritten in the file (secure_delete); the log still holds
    // copies of them until a checkpoint empties it.
    if (moved > 0) await database.select("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }
}

export const clearSecrets = new ClearSecretMover();
