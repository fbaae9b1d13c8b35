// Everything an import does before it writes: reading and converting the file (or folder),
// giving every row a fresh id and cutting the rows into batch parts. It runs in the import
// worker, which also sends the parts to the host itself where it can, each as soon as it is made.
import { coreT } from "../../i18n/core";
import { readProjectFolder } from "../projectFolder/readFolder";
import { withoutFilePaths } from "./filePaths";
import type { Converted, Skipped } from "./formats/common";
import { convertText } from "./formats/convert";
import { PART_CHARS, projectBatch, type Part } from "./importBatch";
import type { ImportJob } from "./importProtocol";
import { withText } from "./importSource";
import {
  allSteps,
  projectRow,
  requestCount,
  rowSteps,
  type ImportCounts,
  type ImportRows,
  type Row,
} from "./importRows";
import { orderedIds } from "./orderedIds";

export interface PreparedImport {
  format: string;
  projectId: string;
  projectName: string;
  counts: ImportCounts;
  skipped: Skipped[];
  /** Every row but the auth rows, as parts of one batch (UTF-8, see importBatch.ts). */
  parts: Part[];
  /** Auth rows go through the keyring in the page before they are written. */
  auth: ImportRows["auth"];
}

export type Preparation = PreparedImport | { error: string };

/** Where the parts go as they are made, for a caller that sends them on meanwhile. */
export interface PartSink {
  /** Takes the next part; `made` is how far the making has come (0 to 1). */
  take(part: Part, made: number): void;
  /** Between two requests' rows: what to wait for before going on, or null to go on now. */
  turn(): Promise<void> | null;
  /** After the last part: done when every part is sent. */
  finish(): Promise<void>;
}

// The rows of a converted document, one step per request, each part handed to `take` as soon
// as it is full; what is prepared at the end (its parts are those `take` had).
function* preparing(
  conversion: Converted,
  partChars: number,
  take: PartSink["take"],
): Generator<void, PreparedImport, void> {
  const { document, skipped } = withoutFilePaths(conversion.document);
  const newId = orderedIds();
  const project = projectRow(document, newId);
  const total = requestCount(document);
  const counts: ImportCounts = { folders: 0, requests: 0, environments: 0 };
  const batch = projectBatch(project, partChars, (part) =>
    take(part, total === 0 ? 1 : counts.requests / total),
  );
  const auth: Row[] = [];
  yield* rowSteps(
    document,
    (table, row) => {
      if (table === "folders" || table === "requests" || table === "environments") {
        counts[table] += 1;
      }
      if (table === "auth") auth.push(row);
      else batch.add(table, row);
    },
    newId,
  );
  batch.finish();
  return {
    format: conversion.format,
    projectId: project.uid,
    projectName: project.name,
    counts,
    skipped: [...conversion.skipped, ...skipped],
    parts: [],
    auth,
  };
}

/** The rows of a converted document, ready to write. */
export function prepareConverted(conversion: Converted, partChars = PART_CHARS): PreparedImport {
  const parts: Part[] = [];
  const prepared = allSteps(preparing(conversion, partChars, (part) => parts.push(part)));
  return { ...prepared, parts };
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

/**
 * Any job, a chosen file's bytes fetched from the host first; never throws. With `sink` the
 * parts go there as they are made (the preparation holds none), and a failure to send them
 * is the preparation's error.
 */
export async function prepareJob(
  job: ImportJob,
  partChars = PART_CHARS,
  sink?: PartSink,
): Promise<Preparation> {
  let textJob: TextJob;
  try {
    textJob = await withText(job);
  } catch (error) {
    return failure(error);
  }
  if (!sink) return prepareImport(textJob, partChars);
  let steps: Generator<void, PreparedImport, void>;
  try {
    const converted = convertJob(textJob);
    if ("error" in converted) return converted;
    steps = preparing(converted, partChars, (part, made) => sink.take(part, made));
  } catch (error) {
    return failure(error);
  }
  for (;;) {
    let step: IteratorResult<void, PreparedImport>;
    try {
      step = steps.next();
    } catch (error) {
      return failure(error);
    }
    try {
      if (step.done) {
        await sink.finish();
        return step.value;
      }
      const turn = sink.turn();
      if (turn) await turn;
    } catch (error) {
      return { error: error instanceof Error ? error.message : String(error) };
    }
  }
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
