// Messages between the page and the import worker.
import type { FolderFile } from "../projectFolder/layout";
import type { Skipped } from "./formats/common";
import type { Preparation } from "./prepareImport";

/** A file's text, or the files of a project folder with what the host left out of them. */
export type ImportJob =
  | { kind: "file"; text: string; fileName: string }
  | { kind: "folder"; files: FolderFile[]; folderName: string; skipped: Skipped[] };

/** `language`: the interface language, for the texts of the summary. */
export type ImportRequest = { seq: number; job: ImportJob; language?: string };
export type ImportReply = { seq: number; preparation: Preparation };
