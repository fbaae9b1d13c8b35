// Runs off the page's main thread: reading, recognising and converting an imported file or
// folder, and preparing its rows, so a large API description never freezes the window.
import type { ImportReply, ImportRequest } from "./importProtocol";
import { prepareImport } from "./prepareImport";
import { setCoreLanguage } from "../../i18n/core";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImportRequest>) => void) | null;
  postMessage(message: ImportReply, transfer: Transferable[]): void;
};

scope.onmessage = (event) => {
  const { seq, job, language } = event.data;
  setCoreLanguage(language);
  const preparation = prepareImport(job);
  // The parts' buffers move to the page rather than being copied.
  scope.postMessage(
    { seq, preparation },
    "parts" in preparation ? preparation.parts.map((part) => part.buffer) : [],
  );
};
