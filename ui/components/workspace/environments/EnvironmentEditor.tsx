// The dialog that creates, renames, duplicates and deletes environments and edits their variables.
import { useCallback, useEffect, useRef, useState } from "react";
import { DialogHeader, ModalDialog } from "../../dialog/ModalDialog";
import { ConfirmDialog } from "../../dialog/ConfirmDialog";
import { Copy, Plus, Trash2 } from "lucide-react";
import { toast } from "../../Toasts";
import { environmentController } from "../../../services/environments/EnvironmentController";
import {
  isValidVariableName,
  type Environment,
  type EnvironmentVariable,
} from "../../../services/environments/environmentTypes";
import { useEnvironmentStore } from "../../../stores/EnvironmentStore";
import { SecretStorageNote } from "./SecretStorageNote";
import { VariableRow } from "./VariableRow";
import { Trans, t, useTranslation } from "../../../i18n";
import { hostError } from "../../../i18n/hostTexts";

const NONE: Environment[] = [];
const SAVE_DELAY_MS = 400;
const blankVariable = (): EnvironmentVariable => ({
  name: "",
  value: "",
  enabled: true,
  secret: false,
});

/** Rows worth storing: a name, valid. A table holding an invalid name is not stored at all. */
function storable(variables: EnvironmentVariable[]): EnvironmentVariable[] | null {
  const named = variables.filter((v) => v.name !== "" || v.value !== "");
  return named.every((v) => isValidVariableName(v.name)) ? named : null;
}

/** The table of one environment; edits are written after a pause in typing and when it closes. */
function EnvironmentPane({
  projectId,
  environment,
  onSwitch,
}: {
  projectId: string;
  environment: Environment;
  onSwitch: (id: string | null) => void;
}) {
  useTranslation();
  const [draft, setDraft] = useState<Environment>(() => ({
    ...environment,
    variables: [...environment.variables, blankVariable()],
  }));
  const [confirming, setConfirming] = useState(false);
  const pending = useRef<{ timer: ReturnType<typeof setTimeout>; environment: Environment } | null>(
    null,
  );

  const flush = useCallback(async () => {
    const job = pending.current;
    if (!job) return;
    clearTimeout(job.timer);
    pending.current = null;
    const variables = storable(job.environment.variables);
    if (!variables) return;
    try {
      await environmentController.save({ ...job.environment, variables });
    } catch (error) {
      toast.error(t("environments.failed.save", { error: hostError(error) }));
    }
  }, []);
  useEffect(() => () => void flush(), [flush]);

  const edit = (next: Environment) => {
    // Typing in the last row adds a fresh blank one below it.
    const last = next.variables[next.variables.length - 1];
    const variables =
      last && (last.name !== "" || last.value !== "")
        ? [...next.variables, blankVariable()]
        : next.variables;
    const changed = { ...next, variables };
    setDraft(changed);
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = {
      environment: changed,
      timer: setTimeout(() => void flush(), SAVE_DELAY_MS),
    };
  };

  const run = async (what: string, work: () => Promise<unknown>) => {
    await flush();
    try {
      await work();
    } catch (error) {
      toast.error(`${what}: ${hostError(error)}`);
    }
  };

  return (
    <>
      <div className="mb-4 flex items-center gap-2">
        <input
          aria-label={t("environments.name")}
          value={draft.name}
          onChange={(e) => edit({ ...draft, name: e.target.value })}
          className="min-w-0 flex-1 rounded-lg border border-gray-300 px-3 py-1.5 text-sm outline-none focus:border-[#0E61B1] dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100"
        />
        <button
          type="button"
          onClick={() =>
            void run(t("environments.failed.duplicate"), async () => {
              const copy = await environmentController.duplicate(projectId, draft.id);
              onSwitch(copy.id);
            })
          }
          className="flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          <Copy size={14} aria-hidden="true" /> {t("sidebar.menu.duplicate")}
        </button>
        <button
          type="button"
          onClick={() => setConfirming(true)}
          className="flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-red-600 hover:bg-red-50 dark:hover:bg-red-950"
        >
          <Trash2 size={14} aria-hidden="true" /> {t("common.delete")}
        </button>
      </div>
      <SecretStorageNote />
      <table className="w-full text-left text-xs text-gray-500">
        <thead>
          <tr>
            <th className="w-12 px-1 py-1 font-medium">{t("workspace.table.enabled")}</th>
            <th className="px-1 py-1 font-medium">{t("workspace.table.name")}</th>
            <th className="px-1 py-1 font-medium">{t("workspace.table.value")}</th>
            <th className="w-12 px-1 py-1 font-medium">{t("environments.secret")}</th>
            <th className="w-10" />
          </tr>
        </thead>
        <tbody>
          {draft.variables.map((variable, index) => (
            <VariableRow
              key={index}
              variable={variable}
              onChange={(next) =>
                edit({
                  ...draft,
                  variables: draft.variables.map((v, i) => (i === index ? next : v)),
                })
              }
              onDelete={() =>
                edit({ ...draft, variables: draft.variables.filter((_, i) => i !== index) })
              }
            />
          ))}
        </tbody>
      </table>
      {confirming && (
        <ConfirmDialog
          title={t("environments.delete")}
          confirmLabel={t("environments.delete")}
          onClose={() => setConfirming(false)}
          onConfirm={async () => {
            if (pending.current) clearTimeout(pending.current.timer);
            pending.current = null;
            try {
              await environmentController.delete(projectId, draft.id);
            } catch (error) {
              toast.error(t("environments.failed.delete", { error: hostError(error) }));
              throw error;
            }
            onSwitch(null);
          }}
        >
          <p>
            <Trans
              i18nKey="environments.deleteQuestion"
              values={{ name: draft.name }}
              components={{ strong: <strong /> }}
            />
          </p>
        </ConfirmDialog>
      )}
    </>
  );
}

export function EnvironmentEditor({
  projectId,
  onClose,
}: {
  projectId: string;
  onClose: () => void;
}) {
  const environments = useEnvironmentStore((s) => s.environmentsByProject[projectId] ?? NONE);
  const { t } = useTranslation();
  const [chosenId, setChosenId] = useState<string | null>(null);
  const current = environments.find((e) => e.id === chosenId) ?? environments[0] ?? null;

  const newEnvironment = async () => {
    try {
      const created = await environmentController.create(projectId, t("environments.new"));
      setChosenId(created.id);
    } catch (error) {
      toast.error(t("environments.failed.create", { error: hostError(error) }));
    }
  };

  return (
    <ModalDialog
      labelledBy="environments-title"
      panelClassName="flex h-[80vh] w-[min(64rem,95vw)] flex-col overflow-hidden rounded-2xl bg-white shadow-xl dark:bg-gray-800"
    >
      <DialogHeader
        id="environments-title"
        title={t("environments.title")}
        onClose={onClose}
        titleClassName="text-lg font-bold text-gray-900 dark:text-white"
        className="border-b border-gray-200 px-5 py-3 dark:border-gray-700"
      />
      <div className="flex min-h-0 flex-1">
        <div className="flex w-56 shrink-0 flex-col gap-1 overflow-y-auto border-r border-gray-200 p-3 dark:border-gray-700">
          <button
            type="button"
            onClick={() => void newEnvironment()}
            className="mb-2 flex items-center justify-center gap-1 rounded-lg bg-[#0E61B1] px-3 py-1.5 text-sm font-medium text-white hover:bg-[#0b4f91]"
          >
            <Plus size={14} aria-hidden="true" /> {t("environments.new")}
          </button>
          <div role="listbox" aria-label={t("environments.list")} className="flex flex-col gap-1">
            {environments.map((e) => (
              <button
                key={e.id}
                type="button"
                role="option"
                aria-selected={e.id === current?.id}
                onClick={() => setChosenId(e.id)}
                className={`truncate rounded-md px-2 py-1.5 text-left text-sm ${
                  e.id === current?.id
                    ? "bg-blue-100 font-semibold text-gray-900 dark:bg-blue-950 dark:text-white"
                    : "text-gray-700 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
                }`}
              >
                {e.name}
              </button>
            ))}
          </div>
        </div>
        <div className="min-w-0 flex-1 overflow-y-auto p-5">
          {current ? (
            <EnvironmentPane
              key={current.id}
              projectId={projectId}
              environment={current}
              onSwitch={setChosenId}
            />
          ) : (
            <p className="text-sm text-gray-500">{t("environments.empty")}</p>
          )}
        </div>
      </div>
    </ModalDialog>
  );
}
