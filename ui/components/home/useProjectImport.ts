// The home screen's import: from the open dialog, a dropped file or a project folder, one at a
// time, each ending in the summary or in an error toast.
import { useState } from "react";
import {
  MAX_IMPORT_BYTES,
  projectExchangeController,
  type ImportSummary,
} from "../../services/interchange/ProjectExchangeController";
import { t } from "../../i18n";
import { projectFolderController } from "../../services/projectFolder/ProjectFolderController";
import { toast } from "../Toasts";

export function useProjectImport() {
  const [importing, setImporting] = useState(false);
  const [summary, setSummary] = useState<ImportSummary | null>(null);

  const run = async (work: () => Promise<ImportSummary | null>) => {
    if (importing) return;
    setImporting(true);
    try {
      const done = await work();
      if (done) setSummary(done);
    } catch (error) {
      toast.error(t("home.importFailed", { error: String(error) }));
    } finally {
      setImporting(false);
    }
  };

  return {
    importing,
    summary,
    closeSummary: () => setSummary(null),
    importFromDialog: () => run(() => projectExchangeController.importFromDialog()),
    importFromFolder: () => run(() => projectFolderController.openFolder()),
    importDropped: (file: File) =>
      run(async () => {
        if (file.size > MAX_IMPORT_BYTES) throw t("home.importTooLarge", { name: file.name });
        return projectExchangeController.importText(await file.text(), file.name);
      }),
  };
}
