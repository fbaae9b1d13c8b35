// SQL for folders (`collections`) and for where requests sit among them.
import { database, type DatabaseService } from "../DatabaseService";
import { folderRow, parentRow } from "../storedRows";
import type { Folder } from "./folderTypes";

export const SELECT_FOLDERS =
  "SELECT id, project_id, parent_id, name, created_at FROM collections WHERE project_id = $1 ORDER BY created_at, rowid";
export const INSERT_FOLDER =
  "INSERT INTO collections (id, project_id, parent_id, name)\nVALUES ($1, $2, $3, $4)";
export const RENAME_FOLDER = "UPDATE collections SET name = $1 WHERE id = $2";
// The schema deletes the sub-folders and sets `collection_id` NULL on their requests.
export const DELETE_FOLDER = "DELETE FROM collections WHERE id = $1";
// Refused in SQL too when the target is the folder itself or below it, whatever the UI knew.
export const MOVE_FOLDER = `UPDATE collections SET parent_id = $1 WHERE id = $2 AND ($1 IS NULL OR $1 NOT IN (
  WITH RECURSIVE below(id) AS (SELECT $2 UNION SELECT c.id FROM collections c JOIN below ON c.parent_id = below.id)
  SELECT id FROM below))`;
export const MOVE_REQUEST = "UPDATE requests SET collection_id = $1 WHERE id = $2";

export class FolderRepository {
  constructor(private readonly db: DatabaseService) {}

  async getFolders(projectId: string): Promise<Folder[]> {
    return this.db.selectRows(folderRow, SELECT_FOLDERS, [projectId]);
  }

  async createFolder(folder: Folder): Promise<void> {
    await this.db.execute(INSERT_FOLDER, [
      folder.id,
      folder.project_id,
      folder.parent_id,
      folder.name,
    ]);
  }

  async renameFolder(id: string, name: string): Promise<void> {
    await this.db.execute(RENAME_FOLDER, [name, id]);
  }

  async deleteFolder(id: string): Promise<void> {
    await this.db.execute(DELETE_FOLDER, [id]);
  }

  /** Moves a folder; false when the database refused it (into itself or a descendant). */
  async moveFolder(id: string, parentId: string | null): Promise<boolean> {
    const db = this.db;
    await db.execute(MOVE_FOLDER, [parentId, id]);
    const rows = await db.selectRows(parentRow, "SELECT parent_id FROM collections WHERE id = $1", [
      id,
    ]);
    return rows.length === 1 && rows[0].parent_id === parentId;
  }

  async moveRequest(id: string, folderId: string | null): Promise<void> {
    await this.db.execute(MOVE_REQUEST, [folderId, id]);
  }
}

export const folderRepository = new FolderRepository(database);
