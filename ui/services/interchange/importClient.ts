// The page's side of the import worker. Where no worker can be made (tests without one), the
// job runs here.
import { WorkerChannel } from "../workerChannel";
import type { ImportJob, ImportReply, ImportRequest } from "./importProtocol";
import { prepareImport, type Preparation } from "./prepareImport";
import { currentLanguage, t } from "../../i18n";

const channel = new WorkerChannel<ImportRequest, ImportReply>(
  () => new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" }),
  () => t("errors.importWorkerFailed"),
);

/** The job's file or folder converted and its rows prepared, or why it cannot be. */
export async function prepareInWorker(job: ImportJob): Promise<Preparation> {
  const reply = channel.send((seq) => ({ seq, job, language: currentLanguage() }));
  if (!reply) return prepareImport(job);
  try {
    return (await reply).preparation;
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}
