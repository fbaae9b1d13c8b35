// The system's file dialog, opened by the host; the page only ever sees the chosen path.
import { callHost } from "./hostCommands";

export type DialogKind = "open" | "save" | "folder";

/** The absolute path of the file or folder chosen, or null when the user cancelled. */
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
