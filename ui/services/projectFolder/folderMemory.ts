// Each project's folder, kept between runs in `ui_state`, so that after a restart the folder
// dialog opens where the project was saved. The host writes only below a folder chosen in the
// dialog during this run, so a remembered folder only places the dialog.
import { workspaceStateRepository } from "../workspace/WorkspaceStateRepository";

const keyOf = (projectId: string) => `project_folder:${projectId}`;

/** The folder a project was last saved to or opened from, in any run; null when none. */
export function rememberedFolder(projectId: string): Promise<string | null> {
  return workspaceStateRepository.getUiState(keyOf(projectId));
}

export function rememberFolder(projectId: string, path: string): Promise<void> {
  return workspaceStateRepository.setUiState(keyOf(projectId), path);
}

/** Drops a deleted project's folder, so no entry outlives its project. */
export function forgetFolder(projectId: string): Promise<void> {
  return workspaceStateRepository.deleteUiState(keyOf(projectId));
}
