// The page's side of the import worker. Where no worker can be made (tests without one), the
// job runs here and its parts come back to the page.
import { WorkerChannel } from "../workerChannel";
import type { ImportJob, ImportReply, ImportRequest } from "./importProtocol";
import { prepareJob, type Preparation } from "./prepareImport";
import { currentLanguage, t } from "../../i18n";

const channel = new WorkerChannel<ImportRequest, ImportReply>(
  () => new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" }),
  () => t("errors.importWorkerFailed"),
  (reply) => "sent" in reply,
);

/**
 * The job's file or folder converted and its rows prepared, or why it cannot be. With `batch`
 * (opened by the host) the worker sends the rows' parts there itself, telling `sent` how far it
 * has come, and the preparation holds none.
 */
export async function prepareInWorker(
  job: ImportJob,
  batch?: string,
  sent?: (fraction: number) => void,
): Promise<Preparation> {
  const reply = channel.send(
    (seq) => ({ seq, job, language: currentLanguage(), batch }),
    [],
    (update) => {
      if ("sent" in update) sent?.(update.sent);
    },
  );
  if (!reply) return prepareJob(job);
  try {
    const answer = await reply;
    return "preparation" in answer ? answer.preparation : { error: t("errors.importWorkerFailed") };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}
