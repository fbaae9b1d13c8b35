// The $refs of an API description, followed where the converter reads a value rather than by
// rewriting the whole document first: a large description pays for the references it has, not
// for every node. Only references inside the file ("#/…") are followed; others stay as they are.
import { coreT } from "../../../i18n/core";
import { isObject, type Skipped } from "./common";

/** A value with its reference followed (a value that is no reference comes back as it is). */
export type Resolve = (value: unknown) => unknown;

export const asWritten: Resolve = (value) => value;

const FAILED = Symbol("unresolved");

function hasMembersBeside(holder: Record<string, unknown>): boolean {
  for (const key in holder) if (key !== "$ref") return true;
  return false;
}

function refOf(value: unknown): string | null {
  return isObject(value) && typeof value.$ref === "string" ? value.$ref : null;
}

/** The tokens of a JSON pointer in a URI fragment ("#/a/b~1c"), or null when it is none. */
function pointerTokens(ref: string): string[] | null {
  let pointer: string;
  try {
    pointer = decodeURIComponent(ref.slice(1));
  } catch {
    return null;
  }
  if (pointer === "") return [];
  if (!pointer.startsWith("/")) return null;
  return pointer
    .slice(1)
    .split("/")
    .map((token) => token.replaceAll("~1", "/").replaceAll("~0", "~"));
}

/**
 * A resolver over `root`. A reference that leads nowhere, or only to references that come back
 * to it, stays as written and is reported once in `skipped`. Every reference gives the same
 * object each time, so a schema that contains itself is seen to repeat (schemaExample stops).
 * Members written beside a $ref are laid over what it refers to.
 */
export function localReferences(root: unknown, skipped: Skipped[]): Resolve {
  // Each reference's target, looked up once; FAILED for one that leads nowhere.
  const targets = new Map<string, unknown>();
  // A reference with members beside it gives one object, made once.
  const laidOver = new WeakMap<object, unknown>();

  const fail = (ref: string) => {
    if (!targets.has(ref)) {
      skipped.push({
        item: coreT("imports.item.references"),
        reason: coreT("imports.reason.refs", { error: ref }),
      });
    }
    targets.set(ref, FAILED);
    return FAILED;
  };

  // `chain` holds the references being followed, so a loop of references ends.
  const targetOf = (ref: string, chain: Set<string>): unknown => {
    const known = targets.get(ref);
    if (known !== undefined) return known;
    const tokens = pointerTokens(ref);
    if (tokens === null || chain.has(ref)) return fail(ref);
    chain.add(ref);
    try {
      let target: unknown = root;
      for (const token of tokens) {
        target = through(target, chain);
        const next =
          Array.isArray(target) && /^(0|[1-9]\d*)$/.test(token)
            ? (target as unknown[])[Number(token)]
            : isObject(target) && Object.hasOwn(target, token)
              ? target[token]
              : undefined;
        if (next === undefined) return fail(ref);
        target = next;
      }
      target = through(target, chain);
      if (target === FAILED) return fail(ref);
      targets.set(ref, target);
      return target;
    } finally {
      chain.delete(ref);
    }
  };

  // The value, or what it refers to when it is a reference inside the file.
  const through = (value: unknown, chain: Set<string>): unknown => {
    const ref = refOf(value);
    if (ref === null || !ref.startsWith("#")) return value;
    const holder = value as Record<string, unknown>;
    if (laidOver.has(holder)) return laidOver.get(holder);
    const target = targetOf(ref, chain);
    if (target === FAILED || !isObject(target) || !hasMembersBeside(holder)) return target;
    const { $ref: _ref, ...beside } = holder;
    const merged = { ...target, ...beside };
    laidOver.set(holder, merged);
    return merged;
  };

  return (value) => {
    // Most values read are no reference: they pay for no chain.
    if (refOf(value) === null) return value;
    const followed = through(value, new Set());
    // Left as written when it leads nowhere: readers take it for a value they do not know.
    return followed === FAILED ? value : followed;
  };
}
