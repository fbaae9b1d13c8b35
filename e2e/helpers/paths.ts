import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const buildDir = resolve(repoRoot, process.env.TESSARIN_BUILD ?? "build");
export const headlessBinary = join(buildDir, "src/platform/tessarin-headless");
/** Runs a command beside a real gnome-keyring-daemon with an unlocked login keyring. */
export const withKeyringScript = join(repoRoot, "tests/secrets/with_keyring.sh");
export const appBinary = join(buildDir, "src/platform/tessarin");
export const screenshotDir = join(buildDir, "screenshots");

/** A fresh folder for one test's XDG homes. */
export function freshDir(prefix = "tessarin-e2e-"): string {
  return mkdtempSync(join(tmpdir(), prefix));
}

/** XDG folders under one root, so a test never touches the user's own data. */
export function xdgEnv(root: string): Record<string, string> {
  return {
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CACHE_HOME: join(root, "cache"),
    DBUS_SESSION_BUS_ADDRESS: "disabled:",
  };
}
