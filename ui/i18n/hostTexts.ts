// The host words its errors in English, and those texts are contracts (outside callers and
// tests match them), so they stay as they are in the host. This table finds the catalogue entry
// for a text the host sent; a text it does not know is shown as it came.
import { coreT } from "./core";
import { currentLanguage, type Language } from "./i18n";
import { en } from "./en";

type Section = Exclude<keyof typeof en.host, "reason">;
type Entry = { [S in Section]: `host.${S}.${keyof (typeof en.host)[S] & string}` }[Section];
type Reason = keyof typeof en.host.reason;

// The URL, path or name a text carries; a number, written as the language writes it; a size
// ("1 MiB"), its number so written; a reason, itself one of the host's texts.
const TEXT = "(?<%>.+)";
const NUMBER = "(?<%>\\d+)";
const SIZE = "(?<%>\\d+ (?:bytes?|KiB|MiB|GiB|TiB))";

/** A host text as a pattern: `{{name}}` stands for what the kind of `name` matches. */
const KINDS: Record<string, string> = {
  url: TEXT,
  path: TEXT,
  name: TEXT,
  detail: TEXT,
  reason: TEXT,
  ms: NUMBER,
  fields: NUMBER,
  count: NUMBER,
  megabytes: NUMBER,
  code: "(?<%>\\d+)",
  size: SIZE,
};
const NUMBERS = new Set(["ms", "fields", "count", "megabytes"]);

interface Pattern {
  key: string;
  regex: RegExp;
}

const escape = (text: string) => text.replace(/[.*+?^$()|[\]\\]/g, "\\$&");

function patternOf(key: string, english: string): Pattern {
  const parts = english.split(/\{\{(\w+)\}\}/);
  const source = parts
    .map((part, i) => (i % 2 === 0 ? escape(part) : (KINDS[part] ?? TEXT).replace("%", part)))
    .join("");
  return { key, regex: new RegExp(`^${source}$`, "s") };
}

function patternsOf(group: Record<string, string>, prefix: string): Pattern[] {
  return Object.entries(group).map(([name, text]) => patternOf(`${prefix}.${name}`, text));
}

const { reason: reasons, ...sections } = en.host;
const TEXTS: Pattern[] = Object.entries(sections).flatMap(([section, group]) =>
  patternsOf(group, `host.${section}`),
);
const REASONS: Pattern[] = patternsOf(reasons, "host.reason");

function formatted(name: string, value: string, lng: Language): string {
  // English keeps the host's digits as they are: its texts are matched byte for byte.
  if (lng === "en") return value;
  if (NUMBERS.has(name)) return new Intl.NumberFormat(lng).format(Number(value));
  if (name === "size") {
    const [amount = "", unit = ""] = value.split(" ");
    return `${new Intl.NumberFormat(lng).format(Number(amount))} ${unit}`;
  }
  return value;
}

function translate(text: string, table: Pattern[], lng: Language): string | null {
  for (const { key, regex } of table) {
    const found = regex.exec(text);
    if (!found) continue;
    const params: Record<string, string> = {};
    for (const [name, value] of Object.entries(found.groups ?? {})) {
      params[name] = name === "reason" ? hostReason(value, lng) : formatted(name, value, lng);
    }
    return coreT(key as Entry | `host.reason.${Reason}`, { lng, ...params });
  }
  return null;
}

const hostReason = (text: string, lng: Language) => translate(text, REASONS, lng) ?? text;

/** A text from the host in the interface's language; one it does not know, as it came. */
export function hostText(text: string, lng: Language = currentLanguage()): string {
  return translate(text, TEXTS, lng) ?? translate(text, REASONS, lng) ?? text;
}

/** A failed host call's error (a text, or an Error around one) in the interface's language. */
export function hostError(error: unknown, lng?: Language): string {
  return hostText(error instanceof Error ? error.message : String(error), lng);
}
