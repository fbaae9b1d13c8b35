// The desktop's keyring (Secret Service) as the host offers it. Secret values of environments,
// saved requests and drafts live there when it is available; the database then holds a marker
// ("stored": "keyring") in place of each value. Without a Secret Service they stay in the
// database, and the environment editor says so.
import { useKeyringStore, type KeyringMode } from "../../stores/KeyringStore";
import { callHost } from "../hostCommands";

/** What holds a secret: an environment, a saved request's auth or a request's unsaved draft. */
export type SecretScope = "environment" | "request" | "draft";

export interface SecretQuery {
  project: string;
  scope?: SecretScope;
  owner?: string;
  name?: string;
}

export interface FoundSecret {
  scope: string;
  owner: string;
  name: string;
  value: string;
}

/** The marker a stored JSON object carries when its secret value is in the keyring. */
export const KEYRING = "keyring";
export const NO_SERVICE = "no Secret Service is available";

function note(problem: string | null): void {
  if (useKeyringStore.getState().problem !== problem) useKeyringStore.setState({ problem });
}

const textOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export class Keyring {
  private asked: Promise<KeyringMode> | null = null;

  /** Where secrets go; asked of the host once per document. A host that cannot say has none. */
  mode(): Promise<KeyringMode> {
    this.asked ??= callHost("secret_status", {})
      .then((status): KeyringMode => (status.available ? "keyring" : "database"))
      .catch((): KeyringMode => "database")
      .then((mode) => {
        useKeyringStore.setState({ mode });
        return mode;
      });
    return this.asked;
  }

  async inUse(): Promise<boolean> {
    return (await this.mode()) === "keyring";
  }

  /** Stores one value; rejects with the host's text (the keyring locked, refusing, gone). */
  async store(key: Required<SecretQuery>, value: string): Promise<void> {
    try {
      await callHost("store_secret", { ...key, value });
      note(null);
    } catch (error) {
      note(textOf(error));
      throw error;
    }
  }

  /** Every value under the query. */
  async lookup(query: SecretQuery): Promise<FoundSecret[]> {
    try {
      const found = await callHost("lookup_secrets", query);
      note(null);
      return found;
    } catch (error) {
      note(textOf(error));
      throw error;
    }
  }

  /** Deletes every item under the query; a failure is logged, never thrown: nothing is in clear. */
  async remove(query: SecretQuery): Promise<void> {
    if (!(await this.inUse())) return;
    try {
      await callHost("delete_secrets", query);
    } catch (error) {
      console.error("Failed to delete keyring items:", error);
    }
  }

  /** Copies an owner's items to another owner of the same scope (a duplicated request). */
  async copyOwner(project: string, scope: SecretScope, from: string, to: string): Promise<void> {
    if (!(await this.inUse())) return;
    for (const item of await this.lookup({ project, scope, owner: from })) {
      await this.store({ project, scope, owner: to, name: item.name }, item.value);
    }
  }

  /** Forgets the answer; the next call asks the host again (tests start each case afresh). */
  reset(): void {
    this.asked = null;
    useKeyringStore.setState({ mode: "unknown", problem: null });
  }
}

export const keyring = new Keyring();
