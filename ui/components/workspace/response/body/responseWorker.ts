// Runs off the page's main thread: decoding and parsing a body, and JSONPath filters.
import { decodeAndParse, packLoaded, runFilter, treeBuffers } from "./bodyJobs";
import type { WorkerReply, WorkerRequest } from "./workerProtocol";
import { setCoreLanguage } from "../../../../i18n/core";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest>) => void) | null;
  postMessage(message: WorkerReply, transfer?: Transferable[]): void;
};

scope.onmessage = (event) => {
  const request = event.data;
  try {
    if (request.type === "load") {
      const loaded = decodeAndParse(request.buffer);
      scope.postMessage(
        { seq: request.seq, type: "load", loaded: packLoaded(loaded) },
        treeBuffers(loaded.tree),
      );
    } else {
      // The worker has no interface of its own: each filter says which language to answer in.
      setCoreLanguage(request.language);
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
};
