// The files of a folder written by "Save as folder" back into a project document. A file that
// is not valid is named with the reason and left out; the rest comes in. Only the files given
// are used: names in a file (an order list) pick among them and never lead anywhere else.
import * as v from "valibot";
import { parse } from "yaml";
import { coreT } from "../../i18n/core";
import { firstFaultText } from "../firstFaultText";
import type { Skipped } from "../interchange/formats/common";
import {
  environmentDocument,
  newProjectDoc,
  newRequestDoc,
  requestDocument,
  type EnvironmentDoc,
  type FolderDoc,
  type ProjectDocument,
  type RequestDoc,
} from "../interchange/projectDocument";
import {
  ENVIRONMENT_SUFFIX,
  FOLDER_FILE,
  FOLDER_FORMAT,
  FOLDER_FORMAT_VERSION,
  PROJECT_FILE,
  REQUEST_SUFFIX,
  type FolderFile,
} from "./layout";

export interface FolderRead {
  document: ProjectDocument;
  skipped: Skipped[];
}

const projectMeta = v.object({
  format: v.literal(FOLDER_FORMAT),
  version: v.literal(FOLDER_FORMAT_VERSION),
  name: v.optional(v.string()),
  description: v.optional(v.string(), ""),
  icon_color: v.optional(v.string(), ""),
  order: v.optional(v.array(v.string()), []),
  environments: v.optional(v.array(v.string()), []),
});
const folderMeta = v.object({
  name: v.optional(v.string()),
  order: v.optional(v.array(v.string()), []),
});

/** One folder of the tree as the files hold it, before it is put in order. */
interface Dir {
  name: string;
  order: string[];
  dirs: Map<string, Dir>;
  requests: Map<string, RequestDoc>;
}

const newDir = (name: string): Dir => ({ name, order: [], dirs: new Map(), requests: new Map() });

class Reader {
  readonly skipped: Skipped[] = [];
  readonly root = newDir("");
  readonly environments = new Map<string, EnvironmentDoc>();
  project: v.InferOutput<typeof projectMeta> | null = null;
  sawProjectFile = false;

  private bad(path: string, reason: string): void {
    this.skipped.push({ item: path, reason });
  }

  private parsed(file: FolderFile): { data: unknown } | null {
    try {
      return { data: parse(file.text, { maxAliasCount: 100, logLevel: "error" }) as unknown };
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      this.bad(file.path, coreT("imports.folder.badYaml", { error: message }));
      return null;
    }
  }

  private checked<S extends v.GenericSchema>(file: FolderFile, schema: S, data: unknown) {
    const result = v.safeParse(schema, data);
    if (result.success) return result.output;
    this.bad(file.path, coreT("imports.folder.invalid", { fault: firstFaultText(result.issues) }));
    return null;
  }

  /** The folder that holds `parts`, made on the way. */
  private dirOf(parts: string[]): Dir {
    let dir = this.root;
    for (const part of parts) {
      let child = dir.dirs.get(part);
      if (!child) dir.dirs.set(part, (child = newDir(part)));
      dir = child;
    }
    return dir;
  }

  add(file: FolderFile): void {
    const parts = file.path.split("/");
    const name = parts.pop()!;
    const atTop = parts.length === 0;
    const kind = name.endsWith(REQUEST_SUFFIX)
      ? "request"
      : name.endsWith(ENVIRONMENT_SUFFIX)
        ? "environment"
        : name === FOLDER_FILE && !atTop
          ? "folder"
          : name === PROJECT_FILE && atTop
            ? "project"
            : null;
    if (kind === null) {
      return this.bad(file.path, coreT("imports.folder.notOurs"));
    }
    if (kind === "environment" && !atTop) {
      return this.bad(file.path, coreT("imports.folder.environmentPlace"));
    }
    if (kind === "project") this.sawProjectFile = true;
    // A folder is there even when its own files are not valid.
    const dir = this.dirOf(parts);
    const parsed = this.parsed(file);
    if (!parsed) return;
    const data = parsed.data;
    if (typeof data !== "object" || data === null || Array.isArray(data)) {
      return this.bad(file.path, coreT("imports.folder.notFields"));
    }
    const fields = data as Record<string, unknown>;
    switch (kind) {
      case "project":
        if (fields.format === FOLDER_FORMAT && fields.version !== FOLDER_FORMAT_VERSION) {
          throw coreT("imports.folder.version", { version: String(fields.version) });
        }
        this.project = this.checked(file, projectMeta, data);
        return;
      case "folder": {
        const meta = this.checked(file, folderMeta, data);
        if (meta) {
          dir.name = meta.name ?? dir.name;
          dir.order = meta.order;
        }
        return;
      }
      case "request": {
        // A file written by hand may leave out what a new request has empty.
        const base = newRequestDoc({ name: name.slice(0, -REQUEST_SUFFIX.length), url: "" });
        const request = this.checked(file, requestDocument, { ...base, ...fields });
        if (request) dir.requests.set(name, request);
        return;
      }
      case "environment": {
        const base = { name: name.slice(0, -ENVIRONMENT_SUFFIX.length), variables: [] };
        const environment = this.checked(file, environmentDocument, { ...base, ...fields });
        if (environment) this.environments.set(name, environment);
        return;
      }
    }
  }
}

/** Names as `order` lists them (each once, only those present), then the rest by name. */
function ordered<T>(entries: Map<string, T>, order: readonly string[]): T[] {
  const listed = order.filter((name, i) => entries.has(name) && order.indexOf(name) === i);
  const rest = [...entries.keys()].filter((name) => !listed.includes(name)).sort();
  return [...listed, ...rest].map((name) => entries.get(name)!);
}

function folderDoc(dir: Dir): FolderDoc {
  const docs = toDocs(dir);
  return { name: dir.name, folders: docs.folders, requests: docs.requests };
}

function toDocs(dir: Dir): Pick<FolderDoc, "folders" | "requests"> {
  // Folders and requests share one order list; each kind keeps its own sequence from it.
  return {
    folders: ordered(dir.dirs, dir.order).map(folderDoc),
    requests: ordered(dir.requests, dir.order),
  };
}

/**
 * The project in `files` (paths relative to the folder). `folderName` names the project when
 * its project.yaml is not valid. Throws a sentence when the folder is not a saved project.
 */
export function readProjectFolder(files: readonly FolderFile[], folderName: string): FolderRead {
  const reader = new Reader();
  for (const file of files) reader.add(file);
  if (!reader.sawProjectFile) {
    throw coreT("imports.folder.noProject");
  }
  const meta = reader.project;
  const document = newProjectDoc(meta?.name ?? folderName, meta?.description ?? "");
  document.project.icon_color = meta?.icon_color ?? "";
  const top = toDocs({ ...reader.root, order: meta?.order ?? [] });
  document.folders = top.folders;
  document.requests = top.requests;
  document.environments = ordered(reader.environments, meta?.environments ?? []);
  return { document, skipped: reader.skipped };
}
