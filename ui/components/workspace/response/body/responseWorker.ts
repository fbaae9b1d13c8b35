// Runs off the page's main thread: fetching, decoding and parsing a body, and JSONPath filters.
import { readBodyBytes } from "../../../../services/responseBodyStream";
import { decodeAndParse, packLoaded, runFilter, treeBuffers } from "./bodyJobs";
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
      // Fetched here, so the page's main thread never holds the body's bytes.
      const loaded = decodeAndParse(await readBodyBytes(request.url));
      scope.postMessage(
        { seq: request.seq, type: "load", loaded: packLoaded(loaded) },
        treeBuffers(loaded.tree),
      );
    } else {
      scope.postMessage({
        seq: request.seq,
        type: "filter",
        outcome: runFilter(request.text, request.expression),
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
