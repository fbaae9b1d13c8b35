import { useEffect, useState } from "react";
import { useTranslation } from "../../i18n";
import { projectController } from "../../services/ProjectController";
import { filterProjects, searchState } from "../../services/projectSearch";
import type { Project } from "../../types/project";
import { useAppStore } from "../../stores/AppStore";
import { CreateProjectDialog } from "./CreateProjectDialog";
import { DeleteProjectDialog } from "./DeleteProjectDialog";
import { NewProjectCard } from "./NewProjectCard";
import { ProjectCard } from "./ProjectCard";

const BORDER = {
  idle: "border-transparent",
  found: "border-green-500",
  none: "border-red-500",
} as const;

export function ProjectGrid({ searchFilter }: { searchFilter: string }) {
  const projects = useAppStore((state) => state.projects);
  const { t } = useTranslation();
  const [createOpen, setCreateOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [toDelete, setToDelete] = useState<Project | null>(null);

  useEffect(() => {
    void projectController.loadProjects();
  }, []);

  const visible = filterProjects(projects, searchFilter);
  const state = searchState(searchFilter, visible.length);

  const confirmDelete = async () => {
    if (!toDelete) return;
    await projectController.deleteProject(toDelete.uid);
    setDeleteOpen(false);
    setToDelete(null);
  };

  return (
    <section
      data-testid="project-panel"
      data-search={state}
      className={`m-4 flex h-[calc(100vh-10rem)] flex-col rounded-3xl border bg-[#F9FAFC] p-4 dark:bg-gray-900/70 ${BORDER[state]}`}
    >
      <div className="mb-8">
        <h1 className="text-2xl font-bold text-gray-900 dark:text-gray-100">
          {t("home.yourProjects")}
        </h1>
        <p className="truncate text-gray-500 dark:text-gray-400">
          {searchFilter !== "" ? (
            <>
              <span className="text-sm font-light text-gray-400">{t("home.filteredBy")}</span>
              <span className="font-bold">{searchFilter}</span>
            </>
          ) : (
            t("home.manageProjects")
          )}
        </p>
      </div>
      <div className="h-[calc(100vh-17rem)] overflow-y-auto">
        <div className="flex flex-wrap gap-4">
          <NewProjectCard onClick={() => setCreateOpen(true)} />
          {visible.map((project) => (
            <ProjectCard
              key={project.uid}
              project={project}
              onClick={(chosen) => projectController.openProject(chosen)}
              deleteThisProject={(chosen) => {
                setToDelete(chosen);
                setDeleteOpen(true);
              }}
            />
          ))}
        </div>
      </div>
      <CreateProjectDialog isOpen={createOpen} onClose={() => setCreateOpen(false)} />
      <DeleteProjectDialog
        isOpen={deleteOpen}
        onClose={() => setDeleteOpen(false)}
        onConfirm={confirmDelete}
        projectName={toDelete?.name ?? ""}
      />
    </section>
  );
}
