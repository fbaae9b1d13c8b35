// The page's side of the import worker. Where no worker can be made (tests without one), the
// conversion runs here.
import { convertText, type Conversion } from "./formats/convert";
import type { ImportReply, ImportRequest } from "./importProtocol";

let worker: Worker | null | undefined;
let nextSeq = 1;
const pending = new Map<number, (conversion: Conversion) => void>();

function failAll(reason: string): void {
  for (const resolve of pending.values()) resolve({ error: reason });
  pending.clear();
}

function getWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker =
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" });
  } catch {
    worker = null;
  }
  if (worker) {
    worker.onmessage = (event: MessageEvent<ImportReply>) => {
      const resolve = pending.get(event.data.seq);
      pending.delete(event.data.seq);
      resolve?.(event.data.conversion);
    };
    worker.onerror = () => {
      failAll("The import worker failed");
      worker?.terminate();
      worker = null;
    };
  }
  return worker;
}

/** The file's text converted into a project document, or why it cannot be. */
export function convertInWorker(text: string, fileName: string): Promise<Conversion> {
  const w = getWorker();
  if (!w) return convertText(text, fileName);
  const request: ImportRequest = { seq: nextSeq++, text, fileName };
  return new Promise((resolve) => {
    pending.set(request.seq, resolve);
    w.postMessage(request);
  });
}
