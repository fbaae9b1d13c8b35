// Runs off the page's main thread: fetching, decoding and parsing a body, and JSONPath filters.
import { fetchAndParse, runFilter, treeBuffers } from "./bodyJobs";
import type { WorkerReply, WorkerRequest } from "./workerProtocol";
import { setCoreLanguage } from "../../../../i18n/core";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null;
  postMessage(message: WorkerReply, transfer?: Transferable[]): void;
};

async function answer(request: WorkerRequest): Promise<void> {
  try {
    // The worker has no interface of its own: each job says which language to answer in.
    setCoreLanguage(request.language);
    if (request.type === "load") {
      // Fetched and parsed here; the bytes and rows then move to the page without a copy.
      const now = () => performance.timeOrigin + performance.now();
      const start = now();
      let fetched = start;
      // Most of the parse runs while the body arrives: "parse" is what was left after it came.
      const loaded = await fetchAndParse(request.url, () => (fetched = now()));
      scope.postMessage(
        { seq: request.seq, type: "load", loaded, steps: { start, fetched, parsed: now() } },
        treeBuffers(loaded.tree),
      );
    } else {
      scope.postMessage({
        seq: request.seq,
        type: "filter",
        outcome: runFilter(request.source, request.expression),
      });
    }
  } catch (error) {
    scope.postMessage({
      seq: request.seq,
      type: "error",
      error: error instanceof Error ? error.message : String(error),
    });
  }
}

scope.onmessage = (event) => void answer(event.data);
