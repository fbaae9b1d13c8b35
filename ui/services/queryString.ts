// The URL field and the parameter table share one list of rows; these keep them in step.
import type { ParamEntry } from "../types/request";
import { textOf } from "./textOf";

export type NewId = () => string;
const randomId: NewId = () => crypto.randomUUID();

/** Rows the URL field shows and the query sends: active, with a key. */
const inQuery = (p: ParamEntry) => p.is_active === 1 && p.key !== "";

/** encodeURIComponent for any text: a lone surrogate goes as U+FFFD, as UTF-8 writes it. */
export function percentEncode(text: string): string {
  return encodeURIComponent(text.replace(/\p{Cs}/gu, "\uFFFD"));
}

// Form encoding as browsers do it: space as "+", everything but [A-Za-z0-9*-._] escaped.
export function formEncode(text: string): string {
  return percentEncode(text)
    .replace(/[!'()~]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`)
    .replace(/%20/g, "+");
}

/** "?k=v&k2=v2" from the active rows with a key, form-encoded, in list order; "" when none. */
export function buildQueryString(params?: readonly ParamEntry[] | null): string {
  const pieces = (params ?? [])
    .filter(inQuery)
    .map((p) => `${formEncode(p.key)}=${formEncode(p.value)}`);
  return pieces.length > 0 ? `?${pieces.join("&")}` : "";
}

// The field stays readable: only what would change how it splits is escaped ("%" before two hex
// digits, "&", "#", and "=" inside a key). `decodeField` reads it back to the same text.
function fieldEncode(text: string, isKey: boolean): string {
  const escaped = text
    .replace(/%(?=[0-9A-Fa-f]{2})/g, "%25")
    .replace(/&/g, "%26")
    .replace(/#/g, "%23");
  return isKey ? escaped.replace(/=/g, "%3D") : escaped;
}

function decodeField(text: string): string {
  return text.replace(/(%[0-9A-Fa-f]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run;
    }
  });
}

/** The query as the URL field shows it: "?k=v…" or "". */
export function fieldQueryString(params?: readonly ParamEntry[] | null): string {
  const pieces = (params ?? [])
    .filter(inQuery)
    .map((p) => `${fieldEncode(p.key, true)}=${fieldEncode(p.value, false)}`);
  return pieces.length > 0 ? `?${pieces.join("&")}` : "";
}

/** The base URL with a query put in front of its fragment, which stays at the end. */
export function joinUrl(url: string, query: string): string {
  const hash = url.indexOf("#");
  return hash < 0 ? url + query : url.slice(0, hash) + query + url.slice(hash);
}

/**
 * A URL as sent (its query form-encoded, "+" for a space) turned into field text, where "+" is
 * itself: what `buildQueryString` wrote reads back to the same rows.
 */
export function sentUrlAsField(url: string): string {
  const hash = url.indexOf("#");
  const end = hash < 0 ? url.length : hash;
  const q = url.slice(0, end).indexOf("?");
  if (q < 0) return url;
  return url.slice(0, q) + url.slice(q, end).replace(/\+/g, "%20") + url.slice(end);
}

export interface UrlEdit {
  url: string;
  params: ParamEntry[];
}

interface Pair {
  key: string;
  value: string;
}

function splitField(text: string): { url: string; pairs: Pair[] } {
  const hash = text.indexOf("#");
  const beforeHash = hash < 0 ? text : text.slice(0, hash);
  const fragment = hash < 0 ? "" : text.slice(hash);
  const q = beforeHash.indexOf("?");
  const url = (q < 0 ? beforeHash : beforeHash.slice(0, q)) + fragment;
  const query = q < 0 ? "" : beforeHash.slice(q + 1);
  if (query === "") return { url, pairs: [] };
  const pairs = query.split("&").map((piece) => {
    const eq = piece.indexOf("=");
    return {
      key: decodeField(eq < 0 ? piece : piece.slice(0, eq)),
      value: decodeField(eq < 0 ? "" : piece.slice(eq + 1)),
    };
  });
  return { url, pairs };
}

const same = (row: ParamEntry, pair: Pair) => row.key === pair.key && row.value === pair.value;

/**
 * Applies the whole text of the URL field to the row list. Rows the field does not show
 * (unticked, without a key) stay where they are; the shown rows are matched to the field's
 * pieces from both ends, so only the rows whose text changed are updated, in place, keeping
 * id and description. Pieces added in the field become new rows; pieces removed drop theirs.
 * A piece with no key gives no row: the field cannot show it.
 */
export function applyUrlEdit(
  text: string,
  current: readonly ParamEntry[],
  requestId: string,
  newId: NewId = randomId,
): UrlEdit {
  const { url, pairs: all } = splitField(text);
  const pairs = all.filter((p) => p.key !== "");
  const shown = current.filter(inQuery);
  let head = 0;
  while (head < shown.length && head < pairs.length && same(shown[head], pairs[head])) head++;
  let tail = 0;
  while (
    tail < shown.length - head &&
    tail < pairs.length - head &&
    same(shown[shown.length - 1 - tail], pairs[pairs.length - 1 - tail])
  )
    tail++;
  const oldMid = shown.slice(head, shown.length - tail);
  const newMid = pairs.slice(head, pairs.length - tail);

  const taken = new Set(current.map((p) => p.id));
  const freshId = () => {
    let id = newId();
    while (taken.has(id)) id = newId();
    taken.add(id);
    return id;
  };
  const fresh = (pair: Pair): ParamEntry => ({
    id: freshId(),
    key: pair.key,
    value: pair.value,
    description: "",
    is_active: 1,
    request_id: requestId,
  });

  const changed = new Map<string, ParamEntry | null>();
  oldMid.forEach((row, i) => {
    changed.set(row.id, i < newMid.length ? { ...row, ...newMid[i] } : null);
  });
  const added = newMid.slice(oldMid.length).map(fresh);

  // Where added rows go: after the last row of the changed stretch, else after the last
  // matched leading row, else before the first matched trailing row, else before the trailing blank.
  let anchor = -1;
  let before = false;
  if (oldMid.length > 0) anchor = current.indexOf(oldMid[oldMid.length - 1]);
  else if (head > 0) anchor = current.indexOf(shown[head - 1]);
  else if (tail > 0) {
    anchor = current.indexOf(shown[shown.length - tail]);
    before = true;
  } else {
    anchor = current.length;
    while (anchor > 0 && isBlank(current[anchor - 1])) anchor--;
    before = true;
  }

  const params: ParamEntry[] = [];
  current.forEach((row, index) => {
    if (before && index === anchor) params.push(...added);
    const next = changed.has(row.id) ? changed.get(row.id) : row;
    if (next) params.push(next);
    if (!before && index === anchor) params.push(...added);
  });
  if (before && anchor === current.length) params.push(...added);
  return { url, params };
}

function isBlank(row: ParamEntry): boolean {
  return row.key === "" && row.value === "" && !row.description;
}

/** The row list held in a record's `params`: JSON text, or an empty list. */
export function parseParams(raw: unknown): ParamEntry[] {
  let value = raw;
  if (typeof raw === "string") {
    if (raw === "") return [];
    try {
      value = JSON.parse(raw);
    } catch {
      return [];
    }
  }
  if (!Array.isArray(value)) return [];
  const rows: ParamEntry[] = [];
  const seen = new Set<string>();
  for (const item of value) {
    if (typeof item !== "object" || item === null) continue;
    const r = item as Record<string, unknown>;
    // Ids become primary keys, so a missing or repeated one is replaced.
    let id = typeof r.id === "string" && r.id !== "" ? r.id : randomId();
    while (seen.has(id)) id = randomId();
    seen.add(id);
    rows.push({
      id,
      key: textOf(r.key),
      value: textOf(r.value),
      description: typeof r.description === "string" ? r.description : null,
      is_active: r.is_active === 0 || r.is_active === "0" || r.is_active === false ? 0 : 1,
      request_id: typeof r.request_id === "string" ? r.request_id : "",
    });
  }
  return rows;
}
