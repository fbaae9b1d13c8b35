// "Save as folder…" and "Open folder…": a project as plain files in a folder the user chooses,
// read and written by the host. Each project remembers its folder for this run, so a second save
// writes back to it without asking; a project opened from a folder remembers that folder. The
// folder is also kept between runs: the first save after a restart asks again, starting there.
import { t } from "../../i18n";
import type { Project } from "../../types/project";
import { chooseFolder } from "../fileDialog";
import { callHost } from "../hostCommands";
import { buildProjectDocument } from "../interchange/exportDocument";
import {
  projectExchangeController,
  type ImportProgress,
  type ImportSummary,
} from "../interchange/ProjectExchangeController";
import { projectExchangeRepository } from "../interchange/ProjectExchangeRepository";
import { rememberedFolder, rememberFolder } from "./folderMemory";
import { FILE_SUFFIX } from "./layout";
import { projectFolderFiles } from "./writeFolder";

export interface FolderSaved {
  path: string;
  /** Files written because their bytes changed, and files of removed items taken away. */
  written: number;
  removed: number;
}

/** The last part of a path, for naming a project after its folder. */
const folderName = (path: string) => path.replace(/\/+$/, "").split("/").pop() || "project";

/** A folder that cannot be kept for the next run costs only the dialog's starting place. */
async function keep(projectId: string, path: string): Promise<void> {
  try {
    await rememberFolder(projectId, path);
  } catch (error) {
    console.error("Failed to remember the project's folder:", error);
  }
}

async function startFolderOf(projectId: string): Promise<string | undefined> {
  try {
    return (await rememberedFolder(projectId)) ?? undefined;
  } catch (error) {
    console.error("Failed to read the project's folder:", error);
    return undefined;
  }
}

export class ProjectFolderController {
  /** Folders chosen in the dialog during this run: the only ones the host writes to. */
  private readonly folders = new Map<string, string>();

  /** The folder a project was last saved to or opened from in this run. */
  folderOf(projectId: string): string | undefined {
    return this.folders.get(projectId);
  }

  /** Writes the project into its folder, asking for one the first time; null when cancelled. */
  async saveAsFolder(project: Project): Promise<FolderSaved | null> {
    try {
      const path =
        this.folders.get(project.uid) ??
        (await chooseFolder(
          t("home.saveAsFolderTitle", { name: project.name }),
          await startFolderOf(project.uid),
        ));
      if (path === null) return null;
      const rows = await projectExchangeRepository.readProject(project.uid);
      const files = projectFolderFiles(buildProjectDocument(rows));
      const result = await callHost("write_folder_files", { path, files });
      this.folders.set(project.uid, path);
      await keep(project.uid, path);
      return { path, written: result.written.length, removed: result.removed.length };
    } catch (error) {
      console.error("Failed to save project as folder:", error);
      throw error;
    }
  }

  /** Imports a folder the user chooses as a new project; null when cancelled. */
  async openFolder(progress?: ImportProgress): Promise<ImportSummary | null> {
    try {
      const path = await chooseFolder(t("home.openFolderTitle"));
      if (path === null) return null;
      const listing = await callHost("read_folder_files", { path, suffix: FILE_SUFFIX });
      const summary = await projectExchangeController.importJob(
        {
          kind: "folder",
          files: listing.files,
          folderName: folderName(path),
          skipped: listing.skipped.map((file) => ({ item: file.path, reason: file.reason })),
        },
        "folder",
        progress,
      );
      this.folders.set(summary.projectId, path);
      await keep(summary.projectId, path);
      return summary;
    } catch (error) {
      console.error("Failed to open project folder:", error);
      throw error;
    }
  }
}

export const projectFolderController = new ProjectFolderController();
