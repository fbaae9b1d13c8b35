// Keeps the workspace between runs: open project tabs, the tab on show, each project's selected
// request, and unsaved edits (drafts), written as they change and read back at start.
import { useAppStore, withProjectTab } from "../../stores/AppStore";
import { useRequestStore } from "../../stores/RequestStore";
import { projectRepository } from "../ProjectRepository";
import type { RequestRecord } from "../../types/request";
import { keyring } from "../secrets/keyring";
import { protectDraft, resolveAuthSecrets } from "../secrets/authSecrets";
import { draftRepository } from "./DraftRepository";
import { draftOf, withDraft } from "./drafts";
import { workspaceStateRepository } from "./WorkspaceStateRepository";
import { pauseFor } from "./writePause";

export const DRAFT_DELAY_MS = 400;
const OPEN_TABS = "open_tabs";
const ACTIVE_TAB = "active_tab";

function parseIds(text: string | null): string[] {
  try {
    const value: unknown = JSON.parse(text ?? "[]");
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
  } catch {
    return [];
  }
}

export class WorkspaceSession {
  private started = false;
  /** Draft texts last written (or found stored), by request id. */
  private written = new Map<string, string>();
  // Records, not their draft texts: a text is made when it is due, not on every keystroke.
  private pending = new Map<string, { projectId: string; record: RequestRecord }>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private unsubscribe: Array<() => void> = [];
  // The database may finish calls in any order; writes go one after another so the last wins.
  private queue: Promise<void> = Promise.resolve();

  private enqueue(what: string, write: () => Promise<void>): Promise<void> {
    this.queue = this.queue.then(write).catch((error: unknown) => {
      console.error(`Failed to ${what}:`, error);
    });
    return this.queue;
  }

  private get state() {
    return workspaceStateRepository;
  }
  private get drafts() {
    return draftRepository;
  }

  /** Reopens the tabs of the last run, then follows the stores. Runs once per document. */
  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    try {
      const [tabs, active] = await Promise.all([
        this.state.getUiState(OPEN_TABS),
        this.state.getUiState(ACTIVE_TAB),
      ]);
      const ids = parseIds(tabs);
      if (ids.length > 0) {
        const projects = await projectRepository.getProjects();
        useAppStore.getState().setProjects(projects);
        // Tabs go back in their order without taking the focus; then the last run's tab shows,
        // unless the user picked another meanwhile.
        useAppStore.setState((state) => {
          let tabs = state.tabs;
          for (const id of ids) {
            const project = state.projects.find((p) => p.uid === id);
            if (project) tabs = withProjectTab(tabs, project).tabs;
          }
          return { tabs };
        });
        const now = useAppStore.getState();
        // A tab the user picked while this was loading stays picked.
        if (now.activeTabId === "home" && now.tabs.some((t) => t.id === active)) {
          now.setActiveTab(active as string);
        }
      }
    } catch (error) {
      console.error("Failed to restore the workspace:", error);
    }
    // Lets outside tests know the last run's tabs are back.
    document.documentElement.dataset.workspaceRestored = "true";
    this.follow();
  }

  stop(): void {
    this.unsubscribe.splice(0).forEach((off) => off());
    this.started = false;
  }

  private follow(): void {
    this.unsubscribe.push(
      useAppStore.subscribe((now, before) => {
        if (now.tabs === before.tabs && now.activeTabId === before.activeTabId) return;
        const ids = now.tabs.filter((t) => t.type === "project").map((t) => t.projectId);
        void this.enqueue("remember open tabs", async () => {
          await this.state.setUiState(OPEN_TABS, JSON.stringify(ids));
          await this.state.setUiState(ACTIVE_TAB, now.activeTabId);
        });
      }),
      useRequestStore.subscribe((now, before) => {
        if (now.activeRequestIdByProject !== before.activeRequestIdByProject) {
          for (const [projectId, id] of Object.entries(now.activeRequestIdByProject)) {
            if (before.activeRequestIdByProject[projectId] !== id) {
              void this.enqueue("remember selection", () =>
                this.state.setProjectState(projectId, "active_request_id", id),
              );
            }
          }
        }
        if (now.requestsByProject !== before.requestsByProject) this.noteDrafts(now, before);
      }),
    );
    window.addEventListener("pagehide", () => void this.flush());
  }

  private noteDrafts(
    now: { requestsByProject: Record<string, RequestRecord[]> },
    before: { requestsByProject: Record<string, RequestRecord[]> },
  ): void {
    for (const [projectId, list] of Object.entries(now.requestsByProject)) {
      const was = before.requestsByProject[projectId];
      if (list === was) continue;
      const unchanged = new Set(was);
      for (const record of list) {
        if (unchanged.has(record)) continue;
        if (record.is_dirty) {
          this.pending.set(record.id, { projectId, record });
        } else if (this.pending.has(record.id) && !this.written.has(record.id)) {
          // Saved before its draft was due: the draft must not be written after the save.
          this.pending.delete(record.id);
        } else if (this.written.has(record.id)) {
          // Saved (or discarded): the draft goes.
          this.written.delete(record.id);
          this.pending.delete(record.id);
          void this.enqueue("drop draft", () => this.dropDraft(projectId, record.id));
        }
      }
    }
    if (this.pending.size > 0 && this.timer === null) {
      // A large body's draft is written less often: each write holds the page up while typing.
      let longest = 0;
      for (const id of this.pending.keys())
        longest = Math.max(longest, this.written.get(id)?.length ?? 0);
      this.timer = setTimeout(() => void this.flush(), pauseFor(longest, DRAFT_DELAY_MS));
    }
  }

  /** Writes the drafts waiting for their pause; also called when the page goes away. */
  async flush(): Promise<void> {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const jobs = [...this.pending];
    this.pending.clear();
    for (const [requestId, { projectId, record }] of jobs) {
      const data = draftOf(record);
      if (this.written.get(requestId) === data) continue;
      this.written.set(requestId, data);
      // An auth secret of the draft goes to the keyring, as a saved request's does.
      void this.enqueue("keep draft", async () =>
        this.drafts.saveDraft(requestId, projectId, await protectDraft(projectId, requestId, data)),
      );
    }
    await this.queue;
  }

  /** After a project's requests load: puts its drafts back and reselects its request. */
  async restoreProject(projectId: string): Promise<void> {
    try {
      const [drafts, saved] = await Promise.all([
        this.drafts.getDrafts(projectId),
        this.state.getProjectState(projectId),
      ]);
      const byId = new Map(drafts.map((d) => [d.request_id, d.data]));
      const store = useRequestStore.getState();
      const list = store.requestsByProject[projectId] ?? [];
      if (byId.size > 0) {
        for (const [id, data] of byId) this.written.set(id, data);
        const drafted = list.map((r) =>
          !r.is_dirty && byId.has(r.id) ? withDraft(r, byId.get(r.id) ?? "") : r,
        );
        const restored = await resolveAuthSecrets(
          projectId,
          "draft",
          drafted.filter((r) => r.is_dirty && byId.has(r.id)),
        );
        const byRestored = new Map(restored.map((r) => [r.id, r]));
        // Edits made while the keyring answered stay; only records still as restored take its values.
        const now = useRequestStore.getState().requestsByProject[projectId] ?? list;
        useRequestStore.getState().setRequests(
          projectId,
          now.map((r) => {
            const at = drafted.findIndex((d) => d.id === r.id);
            if (at < 0) return r;
            if (r === list[at] || r === drafted[at]) return byRestored.get(r.id) ?? drafted[at];
            return r;
          }),
        );
      }
      const selected = saved?.active_request_id;
      if (
        selected &&
        !useRequestStore.getState().activeRequestIdByProject[projectId] &&
        list.some((r) => r.id === selected)
      ) {
        store.setActiveRequest(projectId, selected);
      }
    } catch (error) {
      console.error("Failed to restore drafts:", error);
    }
  }

  private async dropDraft(projectId: string, requestId: string): Promise<void> {
    await this.drafts.deleteDraft(requestId);
    await keyring.remove({ project: projectId, scope: "draft", owner: requestId });
  }

  /** Drops a project's drafts and its loaded list, so it is read again as saved. */
  async discardProject(projectId: string): Promise<void> {
    const list = useRequestStore.getState().requestsByProject[projectId] ?? [];
    for (const r of list) {
      this.pending.delete(r.id);
      this.written.delete(r.id);
    }
    for (const r of list) {
      if (r.is_dirty) void this.enqueue("drop draft", () => this.dropDraft(projectId, r.id));
    }
    await this.queue;
    useRequestStore.getState().setRequests(projectId, []);
  }
}

export const workspaceSession = new WorkspaceSession();
