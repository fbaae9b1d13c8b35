// The page's side of the body worker: one worker, requests matched to replies by number.
// Where no worker can be made, the same jobs run here, in the caller's turn.
import {
  decodeAndParse,
  runFilter,
  unpackLoaded,
  type FilterOutcome,
  type LoadedText,
} from "./bodyJobs";
import { bodyUrl, readBodyBytes } from "../../../../services/responseBodyStream";
import { WorkerChannel } from "../../../../services/workerChannel";
import type { WorkerReply, WorkerRequest } from "./workerProtocol";
import { currentLanguage, t } from "../../../../i18n";

const channel = new WorkerChannel<WorkerRequest, WorkerReply>(
  () => new Worker(new URL("./responseWorker.ts", import.meta.url), { type: "module" }),
  () => t("errors.bodyWorkerFailed"),
);

function failed(reply: WorkerReply): never {
  throw new Error(reply.type === "error" ? reply.error : t("errors.bodyWorkerAnswer"));
}

/** A kept body's text, parsed as JSON where it is JSON; fetched and parsed in the worker. */
export async function loadBodyText(id: string): Promise<LoadedText> {
  const url = bodyUrl(id, "text");
  const reply = channel.send((seq) => ({ seq, type: "load", url, language: currentLanguage() }));
  if (!reply) return decodeAndParse(await readBodyBytes(url));
  const answer = await reply;
  if (answer.type !== "load") failed(answer);
  return unpackLoaded(answer.loaded);
}

export async function filterJson(text: string, expression: string): Promise<FilterOutcome> {
  const reply = channel.send((seq) => ({
    seq,
    type: "filter",
    text,
    expression,
    language: currentLanguage(),
  }));
  if (!reply) return runFilter(text, expression);
  const answer = await reply;
  if (answer.type !== "filter") failed(answer);
  return answer.outcome;
}
