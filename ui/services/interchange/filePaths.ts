// A project file or folder can come from anyone, and a file path in it would make Send upload
// whatever file it names. Imports keep the file fields but not their paths: the user chooses the
// files again, and the summary says so.
import { coreT } from "../../i18n/core";
import type { Skipped } from "./formats/common";
import type { FolderDoc, ProjectDocument, RequestDoc } from "./projectDocument";

function requestWithoutPaths(request: RequestDoc, skipped: Skipped[]): RequestDoc {
  const { body } = request;
  const left = () =>
    skipped.push({
      item: coreT("imports.item.request", { name: request.name }),
      reason: coreT("imports.reason.filePath"),
    });
  if (body.type === "binary" && body.path !== null) {
    left();
    return { ...request, body: { type: "binary", path: null } };
  }
  if (
    (body.type === "form-data" || body.type === "x-www-form-urlencoded") &&
    body.fields.some((field) => field.file !== null)
  ) {
    left();
    const fields = body.fields.map((field) => ({ ...field, file: null }));
    return { ...request, body: { ...body, fields } };
  }
  return request;
}

/** The document with every file path left out, and one skipped entry per request that had any. */
export function withoutFilePaths(document: ProjectDocument): {
  document: ProjectDocument;
  skipped: Skipped[];
} {
  const skipped: Skipped[] = [];
  const folder = (f: FolderDoc): FolderDoc => ({
    ...f,
    folders: f.folders.map(folder),
    requests: f.requests.map((r) => requestWithoutPaths(r, skipped)),
  });
  return {
    document: {
      ...document,
      folders: document.folders.map(folder),
      requests: document.requests.map((r) => requestWithoutPaths(r, skipped)),
    },
    skipped,
  };
}
