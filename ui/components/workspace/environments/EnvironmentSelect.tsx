import { useEffect, useState } from "react";
import { SlidersHorizontal } from "lucide-react";
import { environmentController } from "../../../services/environments/EnvironmentController";
import type { Environment } from "../../../services/environments/environmentTypes";
import { useEnvironmentStore } from "../../../stores/EnvironmentStore";
import { EnvironmentEditor } from "./EnvironmentEditor";
import { useTranslation } from "../../../i18n";

const NONE: Environment[] = [];
const NO_ENVIRONMENT = "";

/** The workspace header's environment choice and the button to the editor. */
export function EnvironmentSelect({ projectId }: { projectId: string }) {
  const environments = useEnvironmentStore((s) => s.environmentsByProject[projectId] ?? NONE);
  const selected = useEnvironmentStore((s) => s.selectedByProject[projectId] ?? null);
  const [editing, setEditing] = useState(false);
  const { t } = useTranslation();

  useEffect(() => {
    if (!useEnvironmentStore.getState().environmentsByProject[projectId]) {
      void environmentController.loadEnvironments(projectId);
    }
  }, [projectId]);

  return (
    <div className="flex items-center gap-2">
      <select
        aria-label={t("environments.select")}
        value={selected ?? NO_ENVIRONMENT}
        onChange={(e) =>
          void environmentController.select(
            projectId,
            e.target.value === NO_ENVIRONMENT ? null : e.target.value,
          )
        }
        className="max-w-56 rounded-md border border-gray-300 bg-white px-2 py-1 text-sm text-gray-800 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-100"
      >
        <option value={NO_ENVIRONMENT}>{t("environments.none")}</option>
        {environments.map((e) => (
          <option key={e.id} value={e.id}>
            {e.name}
          </option>
        ))}
      </select>
      <button
        type="button"
        title={t("environments.manage")}
        aria-label={t("environments.manage")}
        onClick={() => setEditing(true)}
        className="rounded-md p-1.5 text-gray-500 hover:bg-gray-100 hover:text-[#0E61B1] dark:text-gray-400 dark:hover:bg-gray-800"
      >
        <SlidersHorizontal size={16} aria-hidden="true" />
      </button>
      {editing && <EnvironmentEditor projectId={projectId} onClose={() => setEditing(false)} />}
    </div>
  );
}
