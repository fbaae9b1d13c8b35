import { Download, FolderDown, Trash2 } from "lucide-react";
import type { Project } from "../../types/project";
import { loadExchange, loadFolders } from "./exchangeModules";
import { useTranslation } from "../../i18n";
import { toast } from "../Toasts";
import { hostError } from "../../i18n/hostTexts";

export interface ProjectCardMenuProps {
  project: Project;
  setIsOpen: (open: boolean) => void;
  deleteThisProject: (project: Project) => void;
}

const itemClass =
  "flex w-full items-center gap-2 px-4 py-2 text-left text-gray-600 hover:bg-[#0E61B1]/5 hover:text-[#0E61B1] dark:text-gray-300";

export function ProjectCardMenu({ project, setIsOpen, deleteThisProject }: ProjectCardMenuProps) {
  const { t } = useTranslation();
  return (
    <>
      {/* Catches the click outside the menu so it closes the menu and nothing else. */}
      <div
        data-testid="menu-backdrop"
        className="fixed inset-0 z-40 cursor-default"
        onClick={(event) => {
          event.stopPropagation();
          setIsOpen(false);
        }}
      />
      <div
        role="menu"
        className="absolute top-12 right-0 z-50 w-52 overflow-hidden rounded-xl border border-[#0E61B1]/10 bg-white text-sm shadow-2xl dark:bg-gray-800"
        onClick={(event) => event.stopPropagation()}
      >
        <button
          type="button"
          role="menuitem"
          onClick={() => {
            setIsOpen(false);
            loadExchange()
              .then(({ projectExchangeController }) =>
                projectExchangeController.exportProject(project),
              )
              .then(
                (path) => {
                  if (path !== null)
                    toast.success(t("home.exported", { name: project.name, path }));
                },
                (error: unknown) =>
                  toast.error(t("home.exportFailed", { error: hostError(error) })),
              );
          }}
          className={itemClass}
        >
          <Download aria-hidden="true" className="size-4" />
          {t("home.export")}
        </button>
        <button
          type="button"
          role="menuitem"
          onClick={() => {
            setIsOpen(false);
            loadFolders()
              .then(({ projectFolderController }) => projectFolderController.saveAsFolder(project))
              .then(
                (saved) => {
                  if (saved === null) return;
                  toast.success(
                    t("home.savedToFolder", {
                      name: project.name,
                      path: saved.path,
                      count: saved.written,
                      removed: saved.removed,
                    }),
                  );
                },
                (error: unknown) =>
                  toast.error(t("home.saveAsFolderFailed", { error: hostError(error) })),
              );
          }}
          className={itemClass}
        >
          <FolderDown aria-hidden="true" className="size-4" />
          {t("home.saveAsFolder")}
        </button>
        <div className="h-px bg-gray-100 dark:bg-gray-700" />
        <button
          type="button"
          role="menuitem"
          onClick={() => {
            deleteThisProject(project);
            setIsOpen(false);
          }}
          className="flex w-full items-center gap-2 px-4 py-2 text-left text-red-400 hover:text-red-600"
        >
          <Trash2 aria-hidden="true" className="size-4" />
          {t("common.delete")}
        </button>
      </div>
    </>
  );
}
