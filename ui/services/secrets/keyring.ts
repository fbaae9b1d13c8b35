// The desktop's keyring (Secret Service) as the host offers it. Secret values of environments,
// saved requests and drafts live there when it is available; the database then holds a marker
// ("stored": "keyring") in place of each value. Without a Secret Service they stay in the
// database, and the environment editor says so.
import { useKeyringStore, type KeyringMode } from "../../stores/KeyringStore";
import { callHost } from "../hostCommands";
import { workspaceStateRepository } from "../workspace/WorkspaceStateRepository";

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

/** Deletions the keyring refused (locked, most often), kept in `ui_state` until one succeeds. */
const DELETIONS_KEY = "keyring_deletions";

function queriesOf(text: string | null): SecretQuery[] {
  try {
    const list: unknown = JSON.parse(text ?? "[]");
    if (!Array.isArray(list)) return [];
    return list.filter(
      (q): q is SecretQuery =>
        typeof q === "object" && q !== null && typeof (q as SecretQuery).project === "string",
    );
  } catch {
    return [];
  }
}

export class Keyring {
  private asked: Promise<KeyringMode> | null = null;
  /** Writes of the deletions still owed, one after the other. */
  private owed: Promise<void> = Promise.resolve();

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

  /** Whether a Secret Service is there and unlocked at this moment (asked afresh each time). */
  async readyNow(): Promise<boolean> {
    if (!(await this.inUse())) return false;
    try {
      const status = await callHost("secret_status", {});
      return status.available && status.unlocked;
    } catch {
      return false;
    }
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

  /**
   * Deletes every item under the query. A failure is logged, never thrown (nothing is in
   * clear), and the deletion is owed: retryDeletions tries it again once the keyring opens.
   */
  async remove(query: SecretQuery): Promise<void> {
    if (!(await this.inUse())) return;
    try {
      await callHost("delete_secrets", query);
    } catch (error) {
      console.error("Failed to delete keyring items:", error);
      await this.owe((owed) => [...owed, { ...query }]);
    }
  }

  /** Tries the deletions owed since a refusal; those refused again stay owed. */
  async retryDeletions(): Promise<void> {
    const owed = queriesOf(await workspaceStateRepository.getUiState(DELETIONS_KEY));
    if (owed.length === 0) return;
    const done: SecretQuery[] = [];
    for (const query of owed) {
      try {
        await callHost("delete_secrets", query);
        done.push(query);
      } catch (error) {
        console.error("Failed to delete keyring items:", error);
        break;
      }
    }
    await this.owe((now) => now.filter((q) => !done.some((d) => sameQuery(d, q))));
  }

  private owe(change: (owed: SecretQuery[]) => SecretQuery[]): Promise<void> {
    this.owed = this.owed.then(async () => {
      try {
        const owed = queriesOf(await workspaceStateRepository.getUiState(DELETIONS_KEY));
        await workspaceStateRepository.setUiState(DELETIONS_KEY, JSON.stringify(change(owed)));
      } catch (error) {
        console.error("Failed to remember a keyring deletion:", error);
      }
    });
    return this.owed;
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

const sameQuery = (a: SecretQuery, b: SecretQuery) =>
  a.project === b.project && a.scope === b.scope && a.owner === b.owner && a.name === b.name;

export const keyring = new Keyring();
