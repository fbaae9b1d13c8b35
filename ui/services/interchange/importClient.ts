// The page's side of the import worker. Where no worker can be made (tests without one), the
// conversion runs here.
import { WorkerChannel } from "../workerChannel";
import { convertText, type Conversion } from "./formats/convert";
import type { ImportReply, ImportRequest } from "./importProtocol";
import { currentLanguage, t } from "../../i18n";

const channel = new WorkerChannel<ImportRequest, ImportReply>(
  () => new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" }),
  () => t("errors.importWorkerFailed"),
);

/** The file's text converted into a project document, or why it cannot be. */
export async function convertInWorker(text: string, fileName: string): Promise<Conversion> {
  const reply = channel.send((seq) => ({ seq, text, fileName, language: currentLanguage() }));
  if (!reply) return convertText(text, fileName);
  try {
    return (await reply).conversion;
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}
