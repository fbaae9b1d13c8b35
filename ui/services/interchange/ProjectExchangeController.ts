// Export of a project to a file of our own, and import of a file (ours or another tool's) as a
// new project. Files are chosen in the system's dialogs and read and written by the host.
import type { Project } from "../../types/project";
import { chooseFile } from "../fileDialog";
import { callHost } from "../hostCommands";
import { buildProjectDocument, projectFileText } from "./exportDocument";
import type { Converted, Skipped } from "./formats/common";
import { withoutFilePaths } from "./filePaths";
import { convertInWorker } from "./importClient";
import { importCounts, importRows, type ImportCounts } from "./importRows";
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

  /** Asks for a file and imports it; null when the dialog was cancelled. */
  async importFromDialog(): Promise<ImportSummary | null> {
    let text: string;
    let path: string | null;
    try {
      path = await chooseFile("open", { title: t("home.import") });
      if (path === null) return null;
      text = await callHost("read_text_file", { path });
    } catch (error) {
      console.error("Failed to read the import file:", error);
      throw error;
    }
    return this.importText(text, path);
  }

  /** Creates a new project from the text of a file, all of it or nothing. */
  async importText(text: string, fileName: string): Promise<ImportSummary> {
    try {
      const conversion = await convertInWorker(text, fileName);
      if ("error" in conversion) throw conversion.error;
      return await this.importDocument(conversion);
    } catch (error) {
      console.error("Failed to import project:", error);
      throw error;
    }
  }

  /** Writes a converted document as a new project in one transaction. */
  async importDocument(
    conversion: Converted,
    source: ImportSummary["source"] = "file",
  ): Promise<ImportSummary> {
    const { document, skipped } = withoutFilePaths(conversion.document);
    const rows = importRows(document);
    // Auth secrets go to the keyring (where there is one) before any row is written; a
    // keyring that refuses stops the import rather than leaving them in the clear.
    for (const auth of rows.auth) {
      auth.auth_data =
        (await protectAuth(
          rows.project.uid,
          "request",
          String(auth.request_id),
          String(auth.auth_type),
          String(auth.auth_data),
        )) ?? "{}";
    }
    await projectExchangeRepository.insertProject(JSON.stringify(rows));
    await projectController.loadProjects();
    return {
      projectName: rows.project.name,
      format: conversion.format,
      counts: importCounts(rows),
      skipped: [...conversion.skipped, ...skipped],
      projectId: rows.project.uid,
      source,
    };
  }
}

export const projectExchangeController = new ProjectExchangeController();
