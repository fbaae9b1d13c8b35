// A project document as the rows of a new project, every id fresh: a file imported twice gives
// two projects that share nothing.
import { authData, parseAuth } from "../requestParts/auth";
import { optionsFromRow } from "../requestParts/options";
import { orderedIds } from "./orderedIds";
import type { BodyDoc, FolderDoc, ProjectDocument, RequestDoc } from "./projectDocument";

export type Row = Record<string, string | number | null>;

export interface ImportRows {
  project: {
    uid: string;
    name: string;
    description: string;
    iconColor: string;
    lastOpenAt: string;
  };
  folders: Row[];
  requests: Row[];
  bodies: Row[];
  params: Row[];
  headers: Row[];
  auth: Row[];
  options: Row[];
  environments: Row[];
}

export interface ImportCounts {
  folders: number;
  requests: number;
  environments: number;
}

function rawData(body: BodyDoc, newId: () => string): string | null {
  switch (body.type) {
    case "none":
      return null;
    case "json":
      return body.text;
    case "raw":
      return JSON.stringify({ content_type: body.content_type, text: body.text });
    case "binary":
      return JSON.stringify({ path: body.path });
    default:
      return JSON.stringify({ fields: body.fields.map((f) => ({ id: newId(), ...f })) });
  }
}

const flag = (value: boolean | null) => (value === null ? null : value ? 1 : 0);

/** The tables of an import's rows but the project's, each row a child of rows in earlier ones. */
export type RowTable = Exclude<keyof ImportRows, "project">;

/** Takes a row of `table` as soon as it is made. */
export type RowSink = (table: RowTable, row: Row) => void;

export function projectRow(
  doc: ProjectDocument,
  newId: () => string,
  now: () => string = () => new Date().toISOString(),
): ImportRows["project"] {
  return {
    uid: newId(),
    name: doc.project.name,
    description: doc.project.description,
    iconColor: doc.project.icon_color,
    lastOpenAt: now(),
  };
}

/**
 * The rows of every folder, request and environment of the document, given to `add` as they
 * are made, every row after its parent. It stops after each request (a step), so a caller that
 * sends the rows on may let that happen between steps.
 */
export function* rowSteps(
  doc: ProjectDocument,
  add: RowSink,
  newId: () => string,
): Generator<void, void, void> {
  const addRequest = (request: RequestDoc, folderId: string | null) => {
    const id = newId();
    add("requests", {
      id,
      collection_id: folderId,
      name: request.name,
      method: request.method.toUpperCase(),
      url: request.url,
    });
    add("bodies", {
      id: newId(),
      request_id: id,
      body_type: request.body.type,
      raw_data: rawData(request.body, newId),
    });
    for (const p of request.params) {
      add("params", {
        id: newId(),
        request_id: id,
        key: p.key,
        value: p.value,
        description: p.description,
        is_active: p.enabled ? 1 : 0,
      });
    }
    for (const h of request.headers) {
      if (h.key === "" && h.value === "") continue;
      add("headers", {
        id: newId(),
        request_id: id,
        key: h.key,
        value: h.value,
        is_active: h.enabled ? 1 : 0,
      });
    }
    if (request.auth.type !== "none") {
      // Through the editor's own reader and writer, so the stored text is what it would save.
      const { type: _type, ...data } = request.auth;
      const auth = parseAuth(request.auth.type, JSON.stringify(data));
      add("auth", {
        id: newId(),
        request_id: id,
        auth_type: auth.type,
        auth_data: authData(auth),
      });
    }
    const options = optionsFromRow(request.options);
    if (
      options.timeout_ms !== null ||
      options.follow_redirects !== null ||
      options.max_redirects !== null ||
      options.verify_tls !== null
    ) {
      add("options", {
        request_id: id,
        timeout_ms: options.timeout_ms,
        follow_redirects: flag(options.follow_redirects),
        max_redirects: options.max_redirects,
        verify_tls: flag(options.verify_tls),
      });
    }
  };

  function* addFolder(folder: FolderDoc, parentId: string | null): Generator<void, void, void> {
    const id = newId();
    add("folders", { id, parent_id: parentId, name: folder.name });
    for (const child of folder.folders) yield* addFolder(child, id);
    for (const request of folder.requests) {
      addRequest(request, id);
      yield;
    }
  }
  for (const folder of doc.folders) yield* addFolder(folder, null);
  for (const request of doc.requests) {
    addRequest(request, null);
    yield;
  }

  for (const environment of doc.environments) {
    add("environments", {
      id: newId(),
      name: environment.name,
      variables: JSON.stringify(
        environment.variables.map(({ name, value, enabled, secret }) => ({
          name,
          value: secret ? "" : value,
          enabled,
          secret,
        })),
      ),
    });
  }
}

/** Runs every step of `steps` at once: what the last one returns. */
export function allSteps<T>(steps: Generator<void, T, void>): T {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** How many requests the document holds: the steps of rowSteps. */
export function requestCount(doc: ProjectDocument): number {
  const inFolder = (folder: FolderDoc): number =>
    folder.requests.length + folder.folders.reduce((sum, child) => sum + inFolder(child), 0);
  return doc.folders.reduce((sum, folder) => sum + inFolder(folder), doc.requests.length);
}

export function importRows(
  doc: ProjectDocument,
  newId: () => string = orderedIds(),
  now: () => string = () => new Date().toISOString(),
): ImportRows {
  const rows: ImportRows = {
    project: projectRow(doc, newId, now),
    folders: [],
    requests: [],
    bodies: [],
    params: [],
    headers: [],
    auth: [],
    options: [],
    environments: [],
  };
  allSteps(rowSteps(doc, (table, row) => rows[table].push(row), newId));
  return rows;
}

export function importCounts(rows: ImportRows): ImportCounts {
  return {
    folders: rows.folders.length,
    requests: rows.requests.length,
    environments: rows.environments.length,
  };
}
