// The page's side of the body worker: one worker, requests matched to replies by number.
// Where no worker can be made, the same jobs run here, in the caller's turn.
import { fetchAndParse, runFilter, type FilterOutcome, type LoadedBody } from "./bodyJobs";
import { bodyUrl } from "../../../../services/responseBodyStream";
import { WorkerChannel } from "../../../../services/workerChannel";
import type { LoadSteps, WorkerReply, WorkerRequest } from "./workerProtocol";
import { currentLanguage, t } from "../../../../i18n";

const channel = new WorkerChannel<WorkerRequest, WorkerReply>(
  () => new Worker(new URL("./responseWorker.ts", import.meta.url), { type: "module" }),
  () => t("errors.bodyWorkerFailed"),
);

function failed(reply: WorkerReply): never {
  throw new Error(reply.type === "error" ? reply.error : t("errors.bodyWorkerAnswer"));
}

/** Marks where a load's time went on the page's timeline ("body fetch", "body parse", ...). */
function markSteps(steps: LoadSteps, arrived: number): void {
  const at = (epoch: number) => epoch - performance.timeOrigin;
  try {
    performance.measure("body fetch", { start: at(steps.start), end: at(steps.fetched) });
    performance.measure("body parse", { start: at(steps.fetched), end: at(steps.parsed) });
    performance.measure("body handover", { start: at(steps.parsed), end: arrived });
    performance.mark("body arrived", { startTime: arrived });
  } catch {
    // A timeline that refuses a step loses only the figure.
  }
}

/** Starts the worker ahead of a load: a first worker takes a while to load its script. */
export function startBodyWorker(): void {
  channel.start();
}

/** A load begun before a view asked for it; at most one waits to be taken. */
let early: { id: string; loaded: Promise<LoadedBody> } | null = null;

/**
 * Starts loading a kept body that a view is about to ask for: the worker fetches and parses it
 * while the page draws the response around it. The next loadBody of the same id takes it.
 */
export function preloadBody(id: string): void {
  if (early?.id === id) return;
  const loaded = startLoad(id);
  // A failure reaches the view that takes the load; one never taken is not an error.
  loaded.catch(() => undefined);
  early = { id, loaded };
}

/** A kept body, parsed as JSON where it is JSON; fetched and parsed in the worker. */
export function loadBody(id: string): Promise<LoadedBody> {
  if (early?.id !== id) return startLoad(id);
  const { loaded } = early;
  early = null;
  return loaded;
}

async function startLoad(id: string): Promise<LoadedBody> {
  const url = bodyUrl(id, "text");
  const reply = channel.send((seq) => ({ seq, type: "load", url, language: currentLanguage() }));
  if (!reply) return fetchAndParse(url);
  const answer = await reply;
  if (answer.type !== "load") failed(answer);
  markSteps(answer.steps, performance.now());
  return answer.loaded;
}

/** Runs a JSONPath expression over a body's text or UTF-8 bytes, in the worker. */
export async function filterJson(
  source: string | Uint8Array,
  expression: string,
): Promise<FilterOutcome> {
  const reply = channel.send((seq) => ({
    seq,
    type: "filter",
    source,
    expression,
    language: currentLanguage(),
  }));
  if (!reply) return runFilter(source, expression);
  const answer = await reply;
  if (answer.type !== "filter") failed(answer);
  return answer.outcome;
}
