// Header rows of the Headers tab: their stored shape and the rules a row must pass to be sent.
import { coreT } from "../../i18n/core";

export interface HeaderRow {
  id: string;
  key: string;
  value: string;
  is_active: number;
}

/** Common request header names offered while a name is typed. */
export const commonHeaderNames = [
  "Accept",
  "Accept-Charset",
  "Accept-Encoding",
  "Accept-Language",
  "Authorization",
  "Cache-Control",
  "Content-Type",
  "Cookie",
  "DNT",
  "Forwarded",
  "From",
  "If-Match",
  "If-Modified-Since",
  "If-None-Match",
  "If-Unmodified-Since",
  "Origin",
  "Pragma",
  "Range",
  "Referer",
  "TE",
  "Upgrade-Insecure-Requests",
  "User-Agent",
  "Via",
  "X-API-Key",
  "X-Correlation-ID",
  "X-Forwarded-For",
  "X-Request-ID",
  "X-Requested-With",
] as const;

const TOKEN = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;
// The HTTP client frames the message itself; a row for these would let a body pass as a second request.
const CLIENT_OWNED = new Set(["content-length", "transfer-encoding", "connection"]);

export function isValidHeaderName(name: string): boolean {
  return TOKEN.test(name);
}

/**
 * Why a row cannot be sent, in a few words, or null when it can. Blank rows and rows whose
 * name is empty and value blank are not rows yet and pass.
 */
export function headerRowProblem(row: Pick<HeaderRow, "key" | "value">): string | null {
  if (row.key === "" && row.value === "") return null;
  if (row.key === "") return coreT("errors.header.noName");
  if (!isValidHeaderName(row.key)) return coreT("errors.header.badName");
  if (/[\r\n\0]/.test(row.value)) return coreT("errors.header.lineBreak");
  if (CLIENT_OWNED.has(row.key.toLowerCase())) return coreT("errors.header.clientOwned");
  return null;
}

export function isBlankHeader(row: Pick<HeaderRow, "key" | "value">): boolean {
  return row.key === "" && row.value === "";
}

export function blankHeader(newId: () => string = () => crypto.randomUUID()): HeaderRow {
  return { id: newId(), key: "", value: "", is_active: 1 };
}

/** The rows with exactly one blank row at the end, as the table shows them. */
export function withTrailingBlank(rows: readonly HeaderRow[], newId?: () => string): HeaderRow[] {
  const last = rows[rows.length - 1];
  if (last && isBlankHeader(last)) return [...rows];
  return [...rows, blankHeader(newId)];
}

/** Reads the `headers` member of a record: a JSON list of rows, anything else gives []. */
export function parseHeaderRows(text: string | null | undefined): HeaderRow[] {
  if (!text) return [];
  try {
    const list: unknown = JSON.parse(text);
    if (!Array.isArray(list)) return [];
    return list.flatMap((item: unknown) => {
      if (typeof item !== "object" || item === null) return [];
      const r = item as Record<string, unknown>;
      if (typeof r.id !== "string") return [];
      return [
        {
          id: r.id,
          key: typeof r.key === "string" ? r.key : "",
          value: typeof r.value === "string" ? r.value : "",
          is_active: r.is_active === 0 ? 0 : 1,
        },
      ];
    });
  } catch {
    return [];
  }
}
