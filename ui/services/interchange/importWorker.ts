// Runs off the page's main thread: reading, recognising and converting an imported file or
// folder, preparing its rows and sending them to the host's batch, so a large API description
// never freezes the window and its rows never pass through the page.
import type { ImportReply, ImportRequest } from "./importProtocol";
import { SENT_PART_CHARS } from "./importBatch";
import { prepareJob, type Preparation } from "./prepareImport";
import { partSender } from "./importSource";
import { setCoreLanguage } from "../../i18n/core";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImportRequest>) => void) | null;
  postMessage(message: ImportReply, transfer: Transferable[]): void;
};

function prepareAndSend({ seq, job, batch }: ImportRequest): Promise<Preparation> {
  if (!batch) return prepareJob(job);
  const sink = partSender(batch, (sent) => scope.postMessage({ seq, sent }, []));
  return prepareJob(job, SENT_PART_CHARS, sink);
}

scope.onmessage = (event) => {
  setCoreLanguage(event.data.language);
  void prepareAndSend(event.data).then((preparation) =>
    // Parts not sent move to the page rather than being copied.
    scope.postMessage(
      { seq: event.data.seq, preparation },
      "parts" in preparation ? preparation.parts.map((part) => part.buffer) : [],
    ),
  );
};
