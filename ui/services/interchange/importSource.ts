// The private origin's routes the import worker uses, so that neither a chosen file's text nor
// the rows made from it pass through the page's main thread or the bridge.
import type { ImportJob } from "./importProtocol";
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

/** Sends the parts in order to the batch; `sent` hears the fraction sent after each. */
export async function sendParts(
  batch: string,
  parts: readonly Uint8Array<ArrayBuffer>[],
  sent?: (fraction: number) => void,
): Promise<void> {
  for (let i = 0; i < parts.length; i++) {
    const body = OVER_HTTP ? new Blob([parts[i]]) : parts[i];
    const answer = await fetch(batchPartUrl(batch), { method: "POST", body });
    if (!answer.ok) throw await refusal(answer);
    sent?.((i + 1) / parts.length);
  }
}
