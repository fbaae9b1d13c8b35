// The home screen's import: from the open dialog, a dropped file or a project folder, one at a
// time, each ending in the summary or in an error toast.
import { useState } from "react";
import type { ImportSummary } from "../../services/interchange/ProjectExchangeController";
import { t } from "../../i18n";
import { toast } from "../Toasts";
import { hostError } from "../../i18n/hostTexts";
import { loadExchange, loadFolders } from "./exchangeModules";

export function useProjectImport() {
  const [importing, setImporting] = useState(false);
  const [summary, setSummary] = useState<ImportSummary | null>(null);
  // How much of a large import is written, in whole percent; null until writing starts.
  const [progress, setProgress] = useState<number | null>(null);
  const onProgress = (fraction: number) => setProgress(Math.floor(fraction * 100));

  const run = async (work: () => Promise<ImportSummary | null>) => {
    if (importing) return;
    setImporting(true);
    setProgress(null);
    try {
      const done = await work();
      if (done) setSummary(done);
    } catch (error) {
      toast.error(t("home.importFailed", { error: hostError(error) }));
    } finally {
      setImporting(false);
      setProgress(null);
    }
  };

  return {
    importing,
    progress,
    summary,
    closeSummary: () => setSummary(null),
    importFromDialog: () =>
      run(async () =>
        (await loadExchange()).projectExchangeController.importFromDialog(onProgress),
      ),
    importFromFolder: () =>
      run(async () => (await loadFolders()).projectFolderController.openFolder(onProgress)),
    importDropped: (file: File) =>
      run(async () => {
        const { MAX_IMPORT_BYTES, projectExchangeController } = await loadExchange();
        if (file.size > MAX_IMPORT_BYTES) throw t("home.importTooLarge", { name: file.name });
        return projectExchangeController.importText(await file.text(), file.name, onProgress);
      }),
  };
}
