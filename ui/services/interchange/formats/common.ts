// What every converter shares: reading loosely typed input, and what it reports back.
import type { AuthDoc, ParamDoc, ProjectDocument } from "../projectDocument";
import { coreT } from "../../../i18n/core";

export interface Skipped {
  /** What was left out: a request, a folder, a variable… named as the file names it. */
  item: string;
  reason: string;
}

export interface Converted {
  /** The name of the format read, as the summary shows it. */
  format: string;
  document: ProjectDocument;
  skipped: Skipped[];
}

export type Json = Record<string, unknown>;

export const isObject = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);
export const obj = (value: unknown): Json => (isObject(value) ? value : {});
export const arr = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
export const objects = (value: unknown): Json[] => arr(value).filter(isObject);
export const str = (value: unknown, fallback = ""): string =>
  typeof value === "string"
    ? value
    : typeof value === "number" || typeof value === "boolean"
      ? String(value)
      : fallback;

/** A value as a variable or field holds it: text as it is, anything else as JSON. */
export function valueText(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}

function decode(part: string): string {
  try {
    return decodeURIComponent(part.replace(/\+/g, " "));
  } catch {
    return part;
  }
}

/** A URL with its query string taken out as parameter rows (the fragment is dropped). */
export function splitUrl(url: string): { url: string; params: ParamDoc[] } {
  const withoutFragment = url.split("#")[0];
  const at = withoutFragment.indexOf("?");
  if (at < 0) return { url: withoutFragment, params: [] };
  const params = withoutFragment
    .slice(at + 1)
    .split("&")
    .filter((pair) => pair !== "")
    .map((pair) => {
      const eq = pair.indexOf("=");
      const key = eq < 0 ? pair : pair.slice(0, eq);
      const value = eq < 0 ? "" : pair.slice(eq + 1);
      return { key: decode(key), value: decode(value), description: "", enabled: true };
    });
  return { url: withoutFragment.slice(0, at), params };
}

/** The body type a media type is kept under, and the text content type for "raw". */
export function bodyKind(
  mediaType: string,
): "json" | "x-www-form-urlencoded" | "form-data" | "binary" | "raw" {
  const type = mediaType.split(";")[0].trim().toLowerCase();
  if (type === "application/json" || type.endsWith("+json")) return "json";
  if (type === "application/x-www-form-urlencoded") return "x-www-form-urlencoded";
  if (type === "multipart/form-data") return "form-data";
  if (type === "application/octet-stream") return "binary";
  return "raw";
}

/** A file name without its folder and extension, for a project that names itself nowhere. */
export function baseName(fileName: string): string {
  const last = fileName.split(/[\\/]/).pop() ?? "";
  return last.replace(/\.[^.]*$/, "") || "Imported project";
}

/**
 * The auth types the collection formats share, read through `member` (a member's text by its
 * name); any other type is reported and comes in as none.
 */
export function sharedAuth(
  type: string,
  member: (name: string) => string,
  inQuery: boolean,
  where: string,
  skipped: Skipped[],
): AuthDoc {
  switch (type) {
    case "bearer":
      return { type: "bearer", token: member("token") };
    case "basic":
      return { type: "basic", username: member("username"), password: member("password") };
    case "apikey":
      return {
        type: "apikey",
        key: member("key"),
        value: member("value"),
        add_to: inQuery ? "query" : "header",
      };
    default:
      skipped.push({ item: where, reason: coreT("imports.reason.auth", { type }) });
      return { type: "none" };
  }
}
