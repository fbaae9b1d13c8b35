// Everything an import does before it writes: reading and converting the file (or folder),
// giving every row a fresh id and cutting the rows into batch parts. It runs in the import
// worker, which also sends the parts to the host itself where it can.
import { coreT } from "../../i18n/core";
import { readProjectFolder } from "../projectFolder/readFolder";
import { withoutFilePaths } from "./filePaths";
import type { Converted, Skipped } from "./formats/common";
import { convertText } from "./formats/convert";
import { batchParts, packedParts, PART_CHARS } from "./importBatch";
import type { ImportJob } from "./importProtocol";
import { withText } from "./importSource";
import { importCounts, importRows, type ImportCounts, type ImportRows } from "./importRows";

export interface PreparedImport {
  format: string;
  projectId: string;
  projectName: string;
  counts: ImportCounts;
  skipped: Skipped[];
  /** Every row but the auth rows, as parts of one batch (UTF-8, see packedParts). */
  parts: Uint8Array<ArrayBuffer>[];
  /** Auth rows go through the keyring in the page before they are written. */
  auth: ImportRows["auth"];
}

export type Preparation = PreparedImport | { error: string };

/** The rows of a converted document, ready to write. */
export function prepareConverted(conversion: Converted, partChars = PART_CHARS): PreparedImport {
  const { document, skipped } = withoutFilePaths(conversion.document);
  const rows = importRows(document);
  return {
    format: conversion.format,
    projectId: rows.project.uid,
    projectName: rows.project.name,
    counts: importCounts(rows),
    skipped: [...conversion.skipped, ...skipped],
    parts: packedParts(batchParts(rows, partChars)),
    auth: rows.auth,
  };
}

type TextJob = Exclude<ImportJob, { kind: "chosen" }>;

function convertJob(job: TextJob): Converted | { error: string } {
  if (job.kind === "file") return convertText(job.text, job.fileName);
  const read = readProjectFolder(job.files, job.folderName);
  return {
    format: "Tessarin project",
    document: read.document,
    skipped: [...job.skipped, ...read.skipped],
  };
}

/** The job converted and prepared, or why it cannot be; never throws. */
export function prepareImport(job: TextJob, partChars = PART_CHARS): Preparation {
  try {
    const converted = convertJob(job);
    return "error" in converted ? converted : prepareConverted(converted, partChars);
  } catch (error) {
    return failure(error);
  }
}

/** Any job, a chosen file's bytes fetched from the host first; never throws. */
export async function prepareJob(job: ImportJob, partChars = PART_CHARS): Promise<Preparation> {
  let textJob: TextJob;
  try {
    textJob = await withText(job);
  } catch (error) {
    return failure(error);
  }
  return prepareImport(textJob, partChars);
}

function failure(error: unknown): { error: string } {
  // Readers (and the host, refusing a file) throw a sentence for the user.
  if (typeof error === "string") return { error };
  return {
    error: coreT("imports.unreadable", {
      error: error instanceof Error ? error.message : String(error),
    }),
  };
}
