// Joins the folder and request-copy SQL to the stores: folders, moves, rename, duplicate, delete.
import { keyring } from "../secrets/keyring";
import { useFolderStore } from "../../stores/FolderStore";
import { useRequestStore } from "../../stores/RequestStore";
import { requestRepository } from "../RequestRepository";
import type { RequestRecord } from "../../types/request";
import { workspaceStateRepository } from "../workspace/WorkspaceStateRepository";
import { folderRepository } from "./FolderRepository";
import { requestCopyRepository } from "./RequestCopyRepository";
import { canMoveInto, deletionSummary } from "./folderTree";
import { isFolder, type Folder, type TreeItemRef } from "./folderTypes";
import { coreT } from "../../i18n/core";

const folders = (projectId: string) => useFolderStore.getState().foldersByProject[projectId] ?? [];
const requests = (projectId: string) =>
  useRequestStore.getState().requestsByProject[projectId] ?? [];
const setRequests = (projectId: string, list: RequestRecord[]) =>
  useRequestStore.getState().setRequests(projectId, list);

function parseIds(text: string | null | undefined): string[] {
  try {
    const value: unknown = JSON.parse(text ?? "[]");
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
  } catch {
    return [];
  }
}

export class FolderController {
  private get repository() {
    return folderRepository;
  }
  private get copies() {
    return requestCopyRepository;
  }
  private get state() {
    return workspaceStateRepository;
  }

  /** Loads a project's folders and which of them were open; a failure leaves the store alone. */
  async loadFolders(projectId: string): Promise<void> {
    try {
      const rows = (await this.repository.getFolders(projectId)).filter(isFolder);
      const saved = await this.state.getProjectState(projectId);
      useFolderStore.getState().setFolders(projectId, rows);
      useFolderStore.getState().setOpenFolders(projectId, parseIds(saved?.open_folders));
    } catch (error) {
      console.error("Failed to load folders:", error);
    }
  }

  async createFolder(projectId: string, name: string, parentId: string | null): Promise<Folder> {
    const folder: Folder = {
      id: crypto.randomUUID(),
      project_id: projectId,
      parent_id: parentId,
      name,
    };
    try {
      await this.repository.createFolder(folder);
    } catch (error) {
      console.error("Failed to create folder:", error);
      throw error;
    }
    useFolderStore.getState().setFolders(projectId, [...folders(projectId), folder]);
    if (parentId) await this.setOpen(projectId, parentId, true);
    return folder;
  }

  async renameFolder(projectId: string, id: string, name: string): Promise<void> {
    try {
      await this.repository.renameFolder(id, name);
    } catch (error) {
      console.error("Failed to rename folder:", error);
      throw error;
    }
    useFolderStore.getState().setFolders(
      projectId,
      folders(projectId).map((f) => (f.id === id ? { ...f, name } : f)),
    );
  }

  /** Deletes the folder and its sub-folders; their requests stay, at the project's root. */
  async deleteFolder(projectId: string, id: string): Promise<void> {
    try {
      await this.repository.deleteFolder(id);
    } catch (error) {
      console.error("Failed to delete folder:", error);
      throw error;
    }
    const { folderIds } = deletionSummary(folders(projectId), requests(projectId), id);
    useFolderStore.getState().setFolders(
      projectId,
      folders(projectId).filter((f) => !folderIds.has(f.id)),
    );
    setRequests(
      projectId,
      requests(projectId).map((r) =>
        r.collection_id && folderIds.has(r.collection_id) ? { ...r, collection_id: null } : r,
      ),
    );
  }

  /** Moves a folder or request into `target` (null: the root); false when refused. */
  async move(projectId: string, item: TreeItemRef, target: string | null): Promise<boolean> {
    if (!canMoveInto(folders(projectId), item, target)) return false;
    try {
      if (item.kind === "folder") {
        if (!(await this.repository.moveFolder(item.id, target))) return false;
        useFolderStore.getState().setFolders(
          projectId,
          folders(projectId).map((f) => (f.id === item.id ? { ...f, parent_id: target } : f)),
        );
      } else {
        await this.repository.moveRequest(item.id, target);
        setRequests(
          projectId,
          requests(projectId).map((r) => (r.id === item.id ? { ...r, collection_id: target } : r)),
        );
      }
    } catch (error) {
      console.error("Failed to move item:", error);
      throw error;
    }
    if (target) await this.setOpen(projectId, target, true);
    return true;
  }

  /** Opens or closes a folder and remembers it for the next run. */
  async setOpen(projectId: string, folderId: string, open: boolean): Promise<void> {
    const current = useFolderStore.getState().openFoldersByProject[projectId] ?? [];
    if (current.includes(folderId) === open) return;
    const next = open ? [...current, folderId] : current.filter((id) => id !== folderId);
    useFolderStore.getState().setOpenFolders(projectId, next);
    try {
      await this.state.setProjectState(projectId, "open_folders", JSON.stringify(next));
    } catch (error) {
      console.error("Failed to remember open folders:", error);
    }
  }

  /** Renames a saved request; unsaved edits of it stay as they are. */
  async renameRequest(projectId: string, id: string, name: string): Promise<void> {
    try {
      await this.copies.rename(id, name);
    } catch (error) {
      console.error("Failed to rename request:", error);
      throw error;
    }
    setRequests(
      projectId,
      requests(projectId).map((r) => (r.id === id ? { ...r, name } : r)),
    );
  }

  /** Copies the saved request with " (copy)" after its name; the copy follows the original. */
  async duplicateRequest(projectId: string, id: string): Promise<RequestRecord> {
    const original = requests(projectId).find((r) => r.id === id);
    if (!original) throw coreT("errors.requestNotFound");
    const copyId = crypto.randomUUID();
    let copy: RequestRecord | undefined;
    try {
      await this.copies.duplicate(id, copyId, `${original.name} (copy)`);
      // The copied auth row points at the keyring by request id: the copy gets its own item.
      await keyring.copyOwner(projectId, "request", id, copyId);
      // Read back as stored: the copy holds what was saved, the original keeps its unsaved edits.
      const saved = await requestRepository.getRequests(projectId);
      copy = saved.find((r) => r.id === copyId);
    } catch (error) {
      console.error("Failed to duplicate request:", error);
      throw error;
    }
    if (!copy) throw coreT("errors.requestNotFound");
    const list = requests(projectId);
    const at = list.findIndex((r) => r.id === id);
    setRequests(projectId, [...list.slice(0, at + 1), copy, ...list.slice(at + 1)]);
    return copy;
  }

  async deleteRequest(projectId: string, id: string): Promise<void> {
    try {
      await this.copies.delete(id);
    } catch (error) {
      console.error("Failed to delete request:", error);
      throw error;
    }
    // Its auth secret and its draft's go with it.
    await keyring.remove({ project: projectId, scope: "request", owner: id });
    await keyring.remove({ project: projectId, scope: "draft", owner: id });
    setRequests(
      projectId,
      requests(projectId).filter((r) => r.id !== id),
    );
  }
}

export const folderController = new FolderController();
