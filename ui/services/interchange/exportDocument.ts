// A project's stored rows as a project document. Secret values are left out: a secret
// variable stays, marked secret, with an empty value; the auth's token, password and API key
// value are written only when they are nothing but a {{variable}}, else as "".
import type { SqlRow } from "../SqlClient";
import { parseVariables } from "../environments/environmentTypes";
import { parseAuth } from "../requestParts/auth";
import { parseBinaryPath, parseFormFields, parseTextBody } from "../requestParts/bodies";
import { optionsFromRow } from "../requestParts/options";
import type { ExportRows } from "./ProjectExchangeRepository";
import {
  newProjectDoc,
  type AuthDoc,
  type BodyDoc,
  type FolderDoc,
  type ProjectDocument,
  type RequestDoc,
} from "./projectDocument";
import { coreT } from "../../i18n/core";

const str = (value: unknown): string => (typeof value === "string" ? value : "");
const nullableStr = (value: unknown): string | null => (typeof value === "string" ? value : null);

/** A secret field as exported: a lone {{variable}} names no secret and is kept. */
const exportedSecret = (text: string): string => (/^\{\{[^{}]+\}\}$/.test(text) ? text : "");

export function authDoc(type: unknown, data: unknown): AuthDoc {
  const auth = parseAuth(type, data);
  switch (auth.type) {
    case "bearer":
      return { type: "bearer", token: exportedSecret(auth.token) };
    case "basic":
      return { type: "basic", username: auth.username, password: exportedSecret(auth.password) };
    case "apikey":
      return {
        type: "apikey",
        key: auth.key,
        value: exportedSecret(auth.value),
        add_to: auth.addTo,
      };
    default:
      return { type: "none" };
  }
}

export function bodyDoc(type: unknown, raw: unknown): BodyDoc {
  const data = nullableStr(raw);
  switch (type) {
    case "json":
      return { type: "json", text: data ?? "" };
    case "raw":
      return { type: "raw", ...parseTextBody(data) };
    case "x-www-form-urlencoded":
    case "form-data":
      return {
        type,
        fields: parseFormFields(data).map(({ name, value, kind, file, enabled }) => ({
          name,
          value,
          kind,
          file,
          enabled,
        })),
      };
    case "binary":
      return { type: "binary", path: parseBinaryPath(data) };
    default:
      return { type: "none" };
  }
}

function byRequest(rows: SqlRow[]): Map<string, SqlRow[]> {
  const map = new Map<string, SqlRow[]>();
  for (const row of rows) {
    const id = str(row.request_id);
    map.set(id, [...(map.get(id) ?? []), row]);
  }
  return map;
}

export function buildProjectDocument(rows: ExportRows): ProjectDocument {
  const project = rows.project[0];
  if (!project) throw coreT("errors.projectGone");
  const doc = newProjectDoc(str(project.name), str(project.description));
  doc.project.icon_color = str(project.iconColor);

  const params = byRequest(rows.params);
  const headers = byRequest(rows.headers);
  const auth = byRequest(rows.auth);
  const options = byRequest(rows.options);
  const request = (row: SqlRow): RequestDoc => {
    const id = str(row.id);
    const authRow = auth.get(id)?.[0];
    return {
      name: str(row.name),
      method: str(row.method),
      url: str(row.url),
      params: (params.get(id) ?? []).map((p) => ({
        key: str(p.key),
        value: str(p.value),
        description: str(p.description),
        enabled: p.is_active !== 0,
      })),
      headers: (headers.get(id) ?? []).map((h) => ({
        key: str(h.key),
        value: str(h.value),
        enabled: h.is_active !== 0,
      })),
      auth: authDoc(authRow?.auth_type, authRow?.auth_data),
      body: bodyDoc(row.body_type, row.raw_data),
      options: optionsFromRow(options.get(id)?.[0]),
    };
  };

  // Folders by id, then each attached under its parent; a folder whose parent is gone (or a
  // cycle written by hand) goes to the top rather than being lost.
  const folders = new Map<string, FolderDoc & { parent: string | null }>();
  for (const row of rows.folders) {
    folders.set(str(row.id), {
      name: str(row.name),
      folders: [],
      requests: [],
      parent: nullableStr(row.parent_id),
    });
  }
  const placed = new Set<string>();
  const attach = (id: string, trail: Set<string>): void => {
    if (placed.has(id)) return;
    const folder = folders.get(id)!;
    const parent = folder.parent !== null ? folders.get(folder.parent) : undefined;
    placed.add(id);
    if (parent && folder.parent !== null && !trail.has(folder.parent)) {
      attach(folder.parent, new Set([...trail, id]));
      parent.folders.push(folder);
    } else {
      doc.folders.push(folder);
    }
  };
  for (const id of folders.keys()) attach(id, new Set([id]));
  for (const row of rows.requests) {
    const folder = folders.get(nullableStr(row.collection_id) ?? "");
    (folder ? folder.requests : doc.requests).push(request(row));
  }
  const strip = (folder: FolderDoc & { parent?: string | null }): FolderDoc => ({
    name: folder.name,
    folders: folder.folders.map(strip),
    requests: folder.requests,
  });
  doc.folders = doc.folders.map(strip);

  doc.environments = rows.environments.map((row) => ({
    name: str(row.name),
    variables: parseVariables(row.variables).map(({ name, value, enabled, secret }) => ({
      name,
      value: secret ? "" : value,
      enabled,
      secret,
    })),
  }));
  return doc;
}

/** The file's text: two-space indents, members in a fixed order, a final line break. */
export function projectFileText(doc: ProjectDocument): string {
  return `${JSON.stringify(doc, null, 2)}\n`;
}
