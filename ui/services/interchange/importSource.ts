// The private origin's routes the import worker uses, so that neither a chosen file's text nor
// the rows made from it pass through the page's main thread or the bridge.
import type { Part } from "./importBatch";
import type { ImportJob } from "./importProtocol";
import type { PartSink } from "./prepareImport";
import { OVER_HTTP, PACKED_ANSWERS } from "../packedTransport";

/** Where the bytes of a file chosen in the open dialog are fetched, by the host's id for it. */
export const chosenFileUrl = (id: string) => `/__file/${encodeURIComponent(id)}`;

/** Where a part of a batch the host opened (SqlClient.openBatch) is sent. */
export const batchPartUrl = (batch: string) => `/__batch/${encodeURIComponent(batch)}`;

/** The host's refusal, as the text it gave, so the page words it like any host error. */
async function refusal(answer: Response): Promise<string> {
  const text = await answer.text().catch(() => "");
  return text || `HTTP ${answer.status}`;
}

// Over HTTP a Blob is sent by the browser itself, many times faster than bytes this thread
// feeds in pieces; the desktop's own scheme takes bytes only (a Blob body stops its web process).
// There a chosen file also comes packed as gzip and is inflated here.
const PACKED_FILES = PACKED_ANSWERS;

/** A chosen file's job as the job of its text; other jobs as they are. Throws the host's text. */
export async function withText(job: ImportJob): Promise<Exclude<ImportJob, { kind: "chosen" }>> {
  if (job.kind !== "chosen") return job;
  const url = chosenFileUrl(job.id);
  const answer = await fetch(PACKED_FILES ? `${url}/gzip` : url);
  if (!answer.ok) throw await refusal(answer);
  const bytes = PACKED_FILES
    ? await new Response(
        (await answer.blob()).stream().pipeThrough(new DecompressionStream("gzip")),
      ).arrayBuffer()
    : await answer.arrayBuffer();
  const text = new TextDecoder().decode(bytes);
  return { kind: "file", text, fileName: job.fileName };
}

async function sendPart(batch: string, part: Part): Promise<void> {
  const body = OVER_HTTP ? new Blob([part]) : part;
  const answer = await fetch(batchPartUrl(batch), { method: "POST", body });
  if (!answer.ok) throw await refusal(answer);
}

// How long the making of parts goes on at most, while one is being sent, before the sending
// has a turn: the next part goes out as soon as the host has taken the one before.
const TURN_MS = 5;

let turns: { channel: MessageChannel; waiting: (() => void)[] } | null = null;

// The next turn of this thread's event loop: sooner than a timer, which may wait 4 ms.
function nextTask(): Promise<void> {
  if (!turns) {
    const made = { channel: new MessageChannel(), waiting: [] as (() => void)[] };
    made.channel.port1.onmessage = () => made.waiting.shift()?.();
    turns = made;
  }
  const { channel, waiting } = turns;
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
}

/**
 * Sends each part taken to the batch, in order, one at a time, while later ones are still being
 * made; `sent` hears how far the making had come when the part just sent was made. After a
 * failure nothing more is sent, and the next turn or the finish throws it.
 */
export function partSender(batch: string, sent?: (fraction: number) => void): PartSink {
  const queue: { part: Part; made: number }[] = [];
  let sending: Promise<void> | null = null;
  let failed: { error: unknown } | null = null;
  let lastTurn = performance.now();
  const drain = async () => {
    try {
      for (let next = queue.shift(); next; next = queue.shift()) {
        await sendPart(batch, next.part);
        sent?.(next.made);
      }
    } catch (error) {
      failed = { error };
      queue.length = 0;
    } finally {
      sending = null;
    }
  };
  return {
    take(part, made) {
      if (failed) return;
      queue.push({ part, made });
      sending ??= drain();
    },
    turn() {
      if (failed) return Promise.reject(failed.error);
      if (!sending) return null;
      const now = performance.now();
      if (now - lastTurn < TURN_MS) return null;
      lastTurn = now;
      return nextTask();
    },
    async finish() {
      while (sending) await sending;
      if (failed) throw failed.error;
    },
  };
}
