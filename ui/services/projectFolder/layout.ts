// The names and markers of a project saved as a folder (docs/project-folder-format.md).
import { stringify } from "yaml";

export const FOLDER_FORMAT = "tessarin-folder";
export const FOLDER_FORMAT_VERSION = 1;

export const PROJECT_FILE = "project.yaml";
export const FOLDER_FILE = "folder.yaml";
export const REQUEST_SUFFIX = ".request.yaml";
export const ENVIRONMENT_SUFFIX = ".environment.yaml";
/** Every file of the layout ends so; the host reads no other. */
export const FILE_SUFFIX = ".yaml";

/** One file below the project's folder, by its path relative to it ("/" between parts). */
export interface FolderFile {
  path: string;
  text: string;
}

/** YAML with members in the order given and no folded lines: one field per line, stable. */
export function yamlText(value: unknown): string {
  return stringify(value, { lineWidth: 0, minContentWidth: 0 });
}
