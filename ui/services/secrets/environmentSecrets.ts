// Secret variables of environments in the keyring, under (project, "environment", environment
// id, variable name). The page holds the values; the stored `variables` text holds markers.
import { t } from "../../i18n";
import type { Environment, EnvironmentVariable } from "../../types/environment";
import { byOwner } from "./authSecrets";
import { KEYRING, keyring, type FoundSecret } from "./keyring";

export interface StoredVariables {
  /** What the `variables` column gets. */
  stored: Array<Pick<EnvironmentVariable, "name" | "value" | "enabled" | "secret" | "stored">>;
  /** What the page keeps: the values, each marked where it now lives. */
  kept: EnvironmentVariable[];
}

const plain = ({ name, value, enabled, secret }: EnvironmentVariable) => ({
  name,
  value,
  enabled,
  secret,
});

/**
 * The variables as they may be stored. With a keyring, each secret value goes there (unless
 * it is there already, unchanged) and the stored row keeps "" and the marker; items of
 * variables renamed, deleted or no longer secret are deleted. Rejects with the host's text
 * when the keyring refuses: the caller then stores nothing.
 */
export async function protectVariables(
  environment: Environment,
  previous: Environment | undefined,
): Promise<StoredVariables> {
  const variables = environment.variables;
  if (!(await keyring.inUse())) return { stored: variables.map(plain), kept: variables };
  const key = (name: string) => ({
    project: environment.project_id,
    scope: "environment" as const,
    owner: environment.id,
    name,
  });
  const before = new Map(
    (previous?.variables ?? [])
      .filter((v) => v.stored === KEYRING && !v.unread)
      .map((v) => [v.name, v.value]),
  );
  const stored: StoredVariables["stored"] = [];
  const kept: EnvironmentVariable[] = [];
  const inKeyring = new Set<string>();
  for (const v of variables) {
    const unreadKept = v.unread === true && v.value === "";
    if (!v.secret || (v.value === "" && !unreadKept)) {
      stored.push(plain(v));
      kept.push({ ...plain(v) });
      continue;
    }
    if (!unreadKept && before.get(v.name) !== v.value) await keyring.store(key(v.name), v.value);
    inKeyring.add(v.name);
    stored.push({ ...plain(v), value: "", stored: KEYRING });
    kept.push(unreadKept ? v : { ...plain(v), stored: KEYRING });
  }
  const gone = new Set(
    (previous?.variables ?? []).filter((v) => v.stored === KEYRING).map((v) => v.name),
  );
  for (const name of gone) if (!inKeyring.has(name)) await keyring.remove(key(name));
  return { stored, kept };
}

/** The project's environments with their secret values read from the keyring in one call. */
export async function resolveVariables(
  projectId: string,
  environments: Environment[],
): Promise<Environment[]> {
  const marked = (v: EnvironmentVariable) => v.stored === KEYRING;
  if (!environments.some((e) => e.variables.some(marked))) return environments;
  let found: FoundSecret[] = [];
  if (await keyring.inUse()) {
    try {
      found = await keyring.lookup({ project: projectId, scope: "environment" });
    } catch (error) {
      console.error("Failed to read secrets from the keyring:", error);
    }
  }
  const owners = byOwner(found);
  return environments.map((e) => ({
    ...e,
    variables: e.variables.map((v) => {
      if (!marked(v)) return v;
      const value = owners.get(e.id)?.get(v.name);
      return value === undefined ? { ...v, value: "", unread: true } : { ...v, value };
    }),
  }));
}

/** The toast text when names used without a value are secrets the keyring could not give. */
export function unreadSecretsMessage(
  unknown: readonly string[],
  variables: readonly EnvironmentVariable[],
): string | null {
  const unread = unknown.filter((name) =>
    variables.some((v) => v.name === name && v.enabled && v.unread),
  );
  if (unread.length === 0) return null;
  const names = unread.map((n) => `{{${n}}}`).join(", ");
  return t("environments.unreadSecret", { names });
}
