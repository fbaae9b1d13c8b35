import { useState } from "react";
import { EllipsisVertical, FolderOpen } from "lucide-react";
import cardImage from "../../assets/tessarin-card.png";
import type { Project } from "../../types/project";
import { useTranslation } from "../../i18n";
import { cardFrame } from "./cardFrame";
import { ProjectCardMenu } from "./ProjectCardMenu";

export interface ProjectCardProps {
  project: Project;
  onClick: (project: Project) => void;
  deleteThisProject: (project: Project) => void;
}

export function ProjectCard({ project, onClick, deleteThisProject }: ProjectCardProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const { t } = useTranslation();

  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={project.name}
      data-testid="project-card"
      onClick={() => onClick(project)}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === "Enter" || event.key === " ")) {
          event.preventDefault();
          onClick(project);
        }
      }}
      className={`${cardFrame} flex flex-col`}
    >
      <div className="flex items-start justify-between">
        <div className="flex size-16 items-center justify-center rounded-full bg-[#0E61B1]/10">
          <FolderOpen aria-hidden="true" className="size-10 text-[#0E61B1] dark:text-blue-300" />
        </div>
        <div className="relative">
          <button
            type="button"
            aria-label={t("home.projectMenu")}
            aria-expanded={menuOpen}
            onClick={(event) => {
              event.stopPropagation();
              setMenuOpen((open) => !open);
            }}
            className="flex items-center justify-center rounded-full bg-[#0E61B1]/10 p-2 text-gray-600 hover:bg-[#0E61B1]/20 dark:text-gray-300"
          >
            <EllipsisVertical size={20} aria-hidden="true" />
          </button>
          {menuOpen && (
            <ProjectCardMenu
              project={project}
              setIsOpen={setMenuOpen}
              deleteThisProject={deleteThisProject}
            />
          )}
        </div>
      </div>
      <h3 className="mt-4 line-clamp-2 text-lg font-bold break-words text-[#0B2545] [overflow-wrap:anywhere] dark:text-blue-50">
        {project.name}
      </h3>
      <p className="mt-2 line-clamp-2 text-sm break-words text-gray-500 [overflow-wrap:anywhere] dark:text-gray-400">
        {project.description}
      </p>
      <img
        src={cardImage}
        alt={t("home.cardImageAlt")}
        className="pointer-events-none absolute right-1 bottom-1 w-32 opacity-20 dark:opacity-5"
      />
    </div>
  );
}
