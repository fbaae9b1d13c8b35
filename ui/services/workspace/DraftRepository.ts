// SQL for `request_drafts`: a request's unsaved edits, as JSON, until saved or discarded.
import * as v from "valibot";
import { database, type DatabaseService } from "../DatabaseService";

export const UPSERT_DRAFT =
  "INSERT INTO request_drafts (request_id, project_id, data) VALUES ($1, $2, $3) ON CONFLICT(request_id) DO UPDATE SET data = $3, updated_at = CURRENT_TIMESTAMP";

const draftRow = v.looseObject({ request_id: v.string(), data: v.string() });

export class DraftRepository {
  constructor(private readonly db: DatabaseService) {}

  async getDrafts(projectId: string): Promise<Array<{ request_id: string; data: string }>> {
    return this.db.selectRows(
      draftRow,
      "SELECT request_id, data FROM request_drafts WHERE project_id = $1",
      [projectId],
    );
  }

  /** A request deleted meanwhile has no row to hang a draft on; the insert then fails on its key. */
  async saveDraft(requestId: string, projectId: string, data: string): Promise<void> {
    await this.db.execute(UPSERT_DRAFT, [requestId, projectId, data]);
  }

  async deleteDraft(requestId: string): Promise<void> {
    await this.db.execute("DELETE FROM request_drafts WHERE request_id = $1", [requestId]);
  }
}

export const draftRepository = new DraftRepository(database);
