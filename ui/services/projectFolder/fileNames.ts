// File and folder names from the names people give: safe on every common file system, and
// unique in a stable way, so that the same project always gives the same names.

/** Characters no common file system takes in a name. */
const FORBIDDEN = /[\\/:*?"<>|]/g;
/** Names Windows keeps for devices, whatever the extension. */
const DEVICE = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\..*)?$/i;
const MAX_CHARS = 80;

/** `name` as one part of a path: never hidden, never empty, never ending in a dot or space. */
export function safeName(name: string, fallback: string): string {
  let safe = Array.from(name.normalize("NFC"), (c) => (c < " " || c === "\u007f" ? "_" : c))
    .join("")
    .replace(FORBIDDEN, "_")
    .trim();
  safe = Array.from(safe).slice(0, MAX_CHARS).join("");
  safe = safe.replace(/^\.+/, (dots) => "_".repeat(dots.length)).replace(/[. ]+$/, "");
  if (safe === "") safe = fallback;
  return DEVICE.test(safe) ? `${safe}_` : safe;
}

/**
 * Hands out names within one folder. The first of a name gets it as it is, later ones " (2)",
 * " (3)"…; names that differ only in case count as the same, as they do on some systems.
 */
export class NameSet {
  private readonly used = new Set<string>();

  constructor(reserved: readonly string[] = []) {
    for (const name of reserved) this.used.add(name.toLowerCase());
  }

  /** A free name made of `base` and `suffix`, now taken. */
  take(base: string, suffix = ""): string {
    for (let n = 1; ; n++) {
      const name = `${n === 1 ? base : `${base} (${n})`}${suffix}`;
      if (!this.used.has(name.toLowerCase())) {
        this.used.add(name.toLowerCase());
        return name;
      }
    }
  }
}
