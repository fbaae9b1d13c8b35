// The URL field and the parameter table share one list of rows; these keep them in step.
import type { ParamEntry } from "../types/request";
import { textOf } from "./textOf";

export type NewId = () => string;
const randomId: NewId = () => crypto.randomUUID();

/** "?k=v&k2=v2" from the active rows with a key, written as typed; "" when none. */
export function buildQueryString(params?: readonly ParamEntry[] | null): string {
  if (!params || params.length === 0) return "";
  const pieces: string[] = [];
  for (const p of params) {
    if (p.is_active === 1 && p.key !== "") pieces.push(`${p.key}=${p.value}`);
  }
  return pieces.length > 0 ? `?${pieces.join("&")}` : "";
}

export interface UrlEdit {
  url: string;
  params: ParamEntry[];
}

/**
 * Rebuilds the base URL and the row list from the whole text of the URL field.
 * The query starts at the first "?" and a value at the first "=", so a pasted
 * URL whose values hold "?" or "=" (base64 padding, nested URLs) keeps them.
 * A row that matches an unused row of the current list by key and value keeps
 * that row's id and description, so ids stay unique and survive re-typing.
 */
export function applyUrlEdit(
  text: string,
  current: readonly ParamEntry[],
  requestId: string,
  newId: NewId = randomId,
): UrlEdit {
  const q = text.indexOf("?");
  const url = q < 0 ? text : text.slice(0, q);
  const query = q < 0 ? "" : text.slice(q + 1);
  if (query === "") return { url, params: [] };

  const used = new Set<string>();
  const params = query.split("&").map((piece): ParamEntry => {
    const eq = piece.indexOf("=");
    const key = eq < 0 ? piece : piece.slice(0, eq);
    const value = eq < 0 ? "" : piece.slice(eq + 1);
    const match = current.find((p) => p.key === key && p.value === value && !used.has(p.id));
    let id = match ? match.id : newId();
    while (used.has(id)) id = newId();
    used.add(id);
    return {
      id,
      key,
      value,
      description: match ? (match.description ?? "") : "",
      is_active: 1,
      request_id: requestId,
    };
  });
  return { url, params };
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
