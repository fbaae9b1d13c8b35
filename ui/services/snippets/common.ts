// What every code snippet needs from the assembled call.
import type { HttpRequestArgs } from "../requestParts/assemble";
import { base64Utf8 } from "../requestParts/auth";

// What the host sends for a file body without a Content-Type row: the type its name suggests.
const FILE_TYPES: Record<string, string> = {
  json: "application/json",
  txt: "text/plain",
  csv: "text/csv",
  xml: "application/xml",
  html: "text/html",
  htm: "text/html",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  svg: "image/svg+xml",
  pdf: "application/pdf",
  zip: "application/zip",
  gz: "application/gzip",
};

export function fileMediaType(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const dot = name.lastIndexOf(".");
  const ext = dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
  return FILE_TYPES[ext] ?? "application/octet-stream";
}

/** Basic credentials as typed, so a copy can say them in its own way (a secret stays {{name}}). */
export interface BasicCredentials {
  username: string;
  password: string;
}

export interface Fields {
  fields: Array<[string, string]>;
  /** Set when the Basic field was taken out of `fields` for the code to write itself. */
  basic?: BasicCredentials;
}

/** The header fields as Send puts them on the wire, a file body's type included. */
export function fieldsToSend(args: HttpRequestArgs, basic?: BasicCredentials): Fields {
  const fields = [...args.header_list];
  let taken: BasicCredentials | undefined;
  if (basic) {
    const value = `Basic ${base64Utf8(`${basic.username}:${basic.password}`)}`;
    const at = fields.findIndex(([n, v]) => n.toLowerCase() === "authorization" && v === value);
    if (at >= 0) {
      fields.splice(at, 1);
      taken = basic;
    }
  }
  const typed = fields.some(([n]) => n.toLowerCase() === "content-type");
  if (args.body_file !== undefined && !typed) {
    fields.push(["Content-Type", fileMediaType(args.body_file)]);
  }
  return { fields, basic: taken };
}

/** A string literal for JavaScript, Python and Go alike: JSON's escapes are valid in all three. */
export const literal = (text: string): string => JSON.stringify(text);

export function baseName(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

export interface SnippetTarget {
  /** The name shown in the menu and the toast. */
  label: string;
  generate: (args: HttpRequestArgs, basic?: BasicCredentials) => string;
}
