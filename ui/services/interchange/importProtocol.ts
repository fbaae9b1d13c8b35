// Messages between the page and the import worker.
import type { FolderFile } from "../projectFolder/layout";
import type { Skipped } from "./formats/common";
import type { Preparation } from "./prepareImport";

/**
 * A file's text; a file chosen in the open dialog, by the id the host keeps it under (the
 * worker fetches its bytes itself, so the page never holds its text); or the files of a
 * project folder with what the host left out of them.
 */
export type ImportJob =
  | { kind: "file"; text: string; fileName: string }
  | { kind: "chosen"; id: string; fileName: string }
  | { kind: "folder"; files: FolderFile[]; folderName: string; skipped: Skipped[] };

/**
 * `language`: the interface language, for the texts of the summary. `batch`: a batch the host
 * opened, which the worker sends the rows' parts to itself rather than handing them to the page.
 */
export type ImportRequest = { seq: number; job: ImportJob; language?: string; batch?: string };
/** The prepared import, or how far the worker has come sending its parts (0 to 1). */
export type ImportReply = { seq: number; preparation: Preparation } | { seq: number; sent: number };
