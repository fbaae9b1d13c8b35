import type { Project } from "../../services/projectTypes";

export function ProjectView({ project }: { project: Project }) {
  return <div className="h-full p-4">{project.name}</div>;
}
