import { create } from "zustand";

/** "keyring": secrets go to the desktop's Secret Service; "database": none is available. */
export type KeyringMode = "unknown" | "keyring" | "database";

export interface KeyringState {
  mode: KeyringMode;
  /** Why the last keyring call failed (e.g. "the keyring is locked"); null after a success. */
  problem: string | null;
}

export const useKeyringStore = create<KeyringState>()(() => ({ mode: "unknown", problem: null }));
