// Applies the selected environment to everything a request sends.
import type { ParamEntry } from "../../types/request";
import { substitute, systemDynamicValues, type DynamicValues } from "./substitute";
import { t } from "../../i18n";

export interface Resolved<T> {
  value: T;
  unknown: string[];
}

type Plain = string | number | boolean | null | undefined | Plain[] | { [key: string]: Plain };

/**
 * Substitutes every text in a value: strings, array items, object member names and values.
 * Used for headers, auth fields and every body shape, so new fields are covered as they come.
 */
export function substituteDeep<T>(
  value: T,
  values: ReadonlyMap<string, string>,
  dynamic: DynamicValues = systemDynamicValues,
): Resolved<T> {
  const unknown: string[] = [];
  const note = (names: string[]) => names.forEach((n) => unknown.includes(n) || unknown.push(n));
  const text = (s: string) => {
    const r = substitute(s, values, dynamic);
    note(r.unknown);
    return r.text;
  };
  const walk = (v: Plain): Plain => {
    if (typeof v === "string") return text(v);
    if (Array.isArray(v)) return v.map(walk);
    if (v && typeof v === "object") {
      return Object.fromEntries(Object.entries(v).map(([k, x]) => [text(k), walk(x)]));
    }
    return v;
  };
  return { value: walk(value as Plain) as T, unknown };
}

/**
 * Query rows with their key and value substituted. Values go in as they are: the query is
 * percent-encoded once, when the rows are joined to the URL.
 */
export function substituteParams(
  params: readonly ParamEntry[],
  values: ReadonlyMap<string, string>,
  dynamic: DynamicValues = systemDynamicValues,
): Resolved<ParamEntry[]> {
  const unknown: string[] = [];
  const note = (names: string[]) => names.forEach((n) => unknown.includes(n) || unknown.push(n));
  const out = params.map((p) => {
    if (p.is_active !== 1) return p;
    const key = substitute(p.key, values, dynamic);
    const value = substitute(p.value, values, dynamic);
    note(key.unknown);
    note(value.unknown);
    return { ...p, key: key.text, value: value.text };
  });
  return { value: out, unknown };
}

/** The toast text for a send stopped by names without a value. */
export function unknownVariablesMessage(names: readonly string[]): string {
  const list = names.map((n) => `{{${n}}}`).join(", ");
  return t("environments.unknownList", { count: names.length, list });
}
