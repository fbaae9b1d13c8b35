// The system's file dialog, opened by the host; the page only ever sees the chosen path.
import { callHost } from "./hostCommands";

export type DialogKind = "open" | "save";

/** The absolute path chosen, or null when the user cancelled. */
export async function chooseFile(
  kind: DialogKind,
  options: { title?: string; suggestedName?: string } = {},
): Promise<string | null> {
  return callHost("open_file_dialog", {
    kind,
    title: options.title ?? null,
    suggested_name: options.suggestedName ?? null,
  });
}

/**
 * The absolute path of the folder chosen, or null when the user cancelled. The dialog starts in
 * `startFolder` when the host finds it, in the home folder otherwise.
 */
export async function chooseFolder(title?: string, startFolder?: string): Promise<string | null> {
  return callHost("choose_folder", {
    title: title ?? null,
    ...(startFolder ? { start_folder: startFolder } : {}),
  });
}
