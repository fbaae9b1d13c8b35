// Auth secrets of saved requests and drafts in the keyring: `auth_data` texts as stored (the
// secret member "" with "stored": "keyring") and as the page holds them (the value put back).
import { SECRET_MEMBER, parseAuth, secretOf } from "../requestParts/auth";
import { KEYRING, keyring, type FoundSecret, type SecretScope } from "./keyring";

const MEMBERS = ["token", "password", "value"] as const;

function objectOf(text: string | null | undefined): Record<string, unknown> | null {
  if (typeof text !== "string" || text === "") return null;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

/** True when the text names its secret as kept in the keyring. */
export function hasKeyringMarker(data: string | null | undefined): boolean {
  return objectOf(data)?.stored === KEYRING;
}

/**
 * `auth_data` as it may be stored. With a keyring, the chosen type's secret goes there first and
 * the text keeps "" and the marker; the owner's items of other members (a type switched, a
 * secret emptied) are deleted. Without a Secret Service the text is stored as it is. Rejects
 * with the host's text when the keyring refuses: the caller then stores nothing.
 */
export async function protectAuth(
  project: string,
  scope: SecretScope,
  owner: string,
  authType: string | null | undefined,
  data: string | null | undefined,
): Promise<string | null | undefined> {
  const parsed = objectOf(data);
  if (!parsed || !(await keyring.inUse())) return data;
  const auth = parseAuth(authType, data);
  const member = SECRET_MEMBER[auth.type];
  const secret = secretOf(auth);
  let stored = parsed;
  if (member && secret !== "") {
    await keyring.store({ project, scope, owner, name: member }, secret);
    stored = { ...parsed, [member]: "", stored: KEYRING };
  }
  const kept = member && (secret !== "" || auth.inKeyring) ? member : null;
  if (kept === null) await keyring.remove({ project, scope, owner });
  for (const name of MEMBERS) {
    if (kept !== null && name !== kept) await keyring.remove({ project, scope, owner, name });
  }
  return JSON.stringify(stored);
}

/**
 * A draft's text as it may be stored: its auth secret in the keyring like a saved request's.
 * When the keyring refuses, the draft keeps everything but that secret, which is never
 * written in the clear.
 */
export async function protectDraft(project: string, owner: string, data: string): Promise<string> {
  const fields = objectOf(data);
  if (!fields || typeof fields.auth_data !== "string") return data;
  const authType = typeof fields.auth_type === "string" ? fields.auth_type : null;
  try {
    const authData = await protectAuth(project, "draft", owner, authType, fields.auth_data);
    return JSON.stringify({ ...fields, auth_data: authData });
  } catch (error) {
    console.error("Failed to keep a draft's secret in the keyring:", error);
    const member = SECRET_MEMBER[parseAuth(authType, "{}").type];
    const auth = objectOf(fields.auth_data) ?? {};
    if (member) auth[member] = "";
    delete auth.stored;
    return JSON.stringify({ ...fields, auth_data: JSON.stringify(auth) });
  }
}

/** The text with the keyring's value put back; without one found, the marker stays (unread). */
export function withKeyringValue(
  authType: string | null | undefined,
  data: string | null | undefined,
  values: ReadonlyMap<string, string> | undefined,
): string | null | undefined {
  const parsed = objectOf(data);
  const member = SECRET_MEMBER[parseAuth(authType, "{}").type];
  if (!parsed || parsed.stored !== KEYRING || !member) return data;
  const value = values?.get(member);
  if (value === undefined) return data;
  const { stored: _marker, ...rest } = parsed;
  return JSON.stringify({ ...rest, [member]: value });
}

/** Found items grouped by owner, then by name. */
export function byOwner(found: readonly FoundSecret[]): Map<string, Map<string, string>> {
  const out = new Map<string, Map<string, string>>();
  for (const item of found) {
    const names = out.get(item.owner) ?? new Map<string, string>();
    names.set(item.name, item.value);
    out.set(item.owner, names);
  }
  return out;
}

/**
 * Records with their auth secrets read from the keyring, one call for the whole project and
 * scope. When the keyring cannot be read the markers stay, and a send says why it cannot go.
 */
export async function resolveAuthSecrets<
  T extends { id: string; auth_type?: string | null; auth_data?: string | null },
>(project: string, scope: SecretScope, records: T[]): Promise<T[]> {
  if (!records.some((r) => hasKeyringMarker(r.auth_data))) return records;
  if (!(await keyring.inUse())) return records;
  let found: FoundSecret[];
  try {
    found = await keyring.lookup({ project, scope });
  } catch (error) {
    console.error("Failed to read secrets from the keyring:", error);
    return records;
  }
  const owners = byOwner(found);
  return records.map((r) =>
    hasKeyringMarker(r.auth_data)
      ? { ...r, auth_data: withKeyringValue(r.auth_type, r.auth_data, owners.get(r.id)) }
      : r,
  );
}
