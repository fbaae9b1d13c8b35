// Export of a project to a file of our own, and import of a file (ours or another tool's) as a
// new project. Files are chosen in the system's dialogs and read and written by the host.
import type { Project } from "../../types/project";
import { chooseFile } from "../fileDialog";
import { callHost } from "../hostCommands";
import { buildProjectDocument, projectFileText } from "./exportDocument";
import type { Skipped } from "./formats/common";
import { authParts } from "./importBatch";
import { prepareInWorker } from "./importClient";
import type { ImportJob } from "./importProtocol";
import type { ImportCounts } from "./importRows";
import type { PreparedImport } from "./prepareImport";
import { projectExchangeRepository } from "./ProjectExchangeRepository";
import { projectController } from "../ProjectController";
import { t } from "../../i18n";
import { protectAuth } from "../secrets/authSecrets";

export interface ImportSummary {
  projectName: string;
  format: string;
  counts: ImportCounts;
  skipped: Skipped[];
  /** The new project's id. */
  projectId: string;
  /** What it was read from, as the summary names it. */
  source: "file" | "folder";
}

/** How far the writing has come, from 0 to 1. */
export type ImportProgress = (fraction: number) => void;

/** The share of the progress that the worker's sending of the parts takes, when it sends them. */
const SENT_SHARE = 0.95;

/** Dropped files are read by the page; the same cap as the host's for a chosen file. */
export const MAX_IMPORT_BYTES = 64 * 1024 * 1024;

/** A file name for the save dialog: the project's name without characters file systems refuse. */
export function exportFileName(projectName: string): string {
  const safe = Array.from(projectName, (c) =>
    c.charCodeAt(0) < 0x20 || '\\/:*?"<>|'.includes(c) ? "_" : c,
  )
    .join("")
    .trim();
  return `${safe || "project"}.tessarin.json`;
}

export class ProjectExchangeController {
  /** Writes the project to a file the user chooses; the path, or null when the dialog was cancelled. */
  async exportProject(project: Project): Promise<string | null> {
    try {
      const path = await chooseFile("save", {
        title: t("home.exportTitle"),
        suggestedName: exportFileName(project.name),
      });
      if (path === null) return null;
      const rows = await projectExchangeRepository.readProject(project.uid);
      await callHost("write_text_file", {
        path,
        text: projectFileText(buildProjectDocument(rows)),
      });
      return path;
    } catch (error) {
      console.error("Failed to export project:", error);
      throw error;
    }
  }

  /**
   * Asks for a file and imports it; null when the dialog was cancelled. The host keeps the file
   * under an id and the import worker fetches its bytes, so its text never reaches this page.
   */
  async importFromDialog(progress?: ImportProgress): Promise<ImportSummary | null> {
    let id: string;
    let path: string | null;
    try {
      path = await chooseFile("open", { title: t("home.import") });
      if (path === null) return null;
      id = await callHost("keep_chosen_file", { path });
    } catch (error) {
      console.error("Failed to read the import file:", error);
      throw error;
    }
    return this.importJob({ kind: "chosen", id, fileName: path }, "file", progress);
  }

  /** Creates a new project from the text of a file, all of it or nothing. */
  importText(text: string, fileName: string, progress?: ImportProgress): Promise<ImportSummary> {
    return this.importJob({ kind: "file", text, fileName }, "file", progress);
  }

  /**
   * Converts the file or folder in the import worker, which sends the rows to a batch the host
   * opened, then writes it as a new project: the rest of the batch and its commit come from here.
   */
  async importJob(
    job: ImportJob,
    source: ImportSummary["source"],
    progress?: ImportProgress,
  ): Promise<ImportSummary> {
    let batch: string | undefined;
    try {
      batch = await projectExchangeRepository.openImportBatch();
      let sent = 0;
      const prepared = await prepareInWorker(job, batch, (fraction) => {
        sent = SENT_SHARE;
        progress?.(fraction * SENT_SHARE);
      });
      if ("error" in prepared) throw prepared.error;
      const rest = progress && ((fraction: number) => progress(sent + fraction * (1 - sent)));
      return await this.writePrepared(prepared, source, rest, batch);
    } catch (error) {
      if (batch !== undefined) {
        await projectExchangeRepository.dropImportBatch(batch).catch(() => {});
      }
      console.error("Failed to import project:", error);
      throw error;
    }
  }

  /** Writes a prepared import as a new project in one transaction (added to `batch`, if given). */
  async writePrepared(
    prepared: PreparedImport,
    source: ImportSummary["source"],
    progress?: ImportProgress,
    batch?: string,
  ): Promise<ImportSummary> {
    // Auth secrets go to the keyring (where there is one) before any row is written; a
    // keyring that refuses stops the import rather than leaving them in the clear.
    for (const auth of prepared.auth) {
      auth.auth_data =
        (await protectAuth(
          prepared.projectId,
          "request",
          String(auth.request_id),
          String(auth.auth_type),
          String(auth.auth_data),
        )) ?? "{}";
    }
    await projectExchangeRepository.insertProject(
      [...prepared.parts, ...authParts(prepared.auth)],
      progress,
      batch,
    );
    await projectController.loadProjects();
    return {
      projectName: prepared.projectName,
      format: prepared.format,
      counts: prepared.counts,
      skipped: prepared.skipped,
      projectId: prepared.projectId,
      source,
    };
  }
}

export const projectExchangeController = new ProjectExchangeController();
