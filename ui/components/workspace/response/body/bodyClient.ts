// The page's side of the body worker: one worker, requests matched to replies by number.
// Where no worker can be made, the same jobs run here, in the caller's turn.
import { decodeAndParse, runFilter, type FilterOutcome, type LoadedText } from "./bodyJobs";
import type { WorkerReply, WorkerRequest } from "./workerProtocol";

type Pending = { resolve: (reply: WorkerReply) => void; reject: (error: Error) => void };

let worker: Worker | null | undefined;
let nextSeq = 1;
const pending = new Map<number, Pending>();

function getWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    worker =
      typeof Worker === "undefined"
        ? null
        : new Worker(new URL("./responseWorker.ts", import.meta.url), { type: "module" });
  } catch {
    worker = null;
  }
  if (worker) {
    worker.onmessage = (event: MessageEvent<WorkerReply>) => {
      const waiting = pending.get(event.data.seq);
      pending.delete(event.data.seq);
      waiting?.resolve(event.data);
    };
    worker.onerror = () => {
      // A worker that cannot start: everything waiting fails, later jobs run here.
      for (const waiting of pending.values()) waiting.reject(new Error("The body worker failed"));
      pending.clear();
      worker?.terminate();
      worker = null;
    };
  }
  return worker;
}

function send(request: WorkerRequest, transfer: Transferable[]): Promise<WorkerReply> | null {
  const w = getWorker();
  if (!w) return null;
  return new Promise((resolve, reject) => {
    pending.set(request.seq, { resolve, reject });
    w.postMessage(request, transfer);
  });
}

function failed(reply: WorkerReply): never {
  throw new Error(reply.type === "error" ? reply.error : "Unexpected answer from the body worker");
}

/** Decodes UTF-8 bytes and parses them as JSON where they are JSON; the buffer is handed over. */
export async function loadBodyText(buffer: ArrayBuffer): Promise<LoadedText> {
  const reply = send({ seq: nextSeq++, type: "load", buffer }, [buffer]);
  if (!reply) return decodeAndParse(buffer);
  const answer = await reply;
  if (answer.type !== "load") failed(answer);
  return answer.loaded;
}

export async function filterJson(text: string, expression: string): Promise<FilterOutcome> {
  const reply = send({ seq: nextSeq++, type: "filter", text, expression }, []);
  if (!reply) return runFilter(text, expression);
  const answer = await reply;
  if (answer.type !== "filter") failed(answer);
  return answer.outcome;
}
