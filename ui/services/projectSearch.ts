import type { Project } from "../types/project";

/** Case-insensitive substring match on the name only; the filter is not trimmed. */
export function matchesSearch(project: Project, filter: string): boolean {
  return project.name.toLowerCase().includes(filter.toLowerCase());
}

export function filterProjects(projects: readonly Project[], filter: string): Project[] {
  return projects.filter((project) => matchesSearch(project, filter));
}

export type SearchState = "idle" | "found" | "none";

export function searchState(filter: string, matchCount: number): SearchState {
  if (filter === "") return "idle";
  return matchCount > 0 ? "found" : "none";
}

/** "#" and six lowercase hex digits for a whole number from 0 to 0xFFFFFE. */
export function randomIconColor(random: () => number = Math.random): string {
  const value = Math.min(Math.floor(random() * 0xffffff), 0xfffffe);
  return `#${value.toString(16).padStart(6, "0")}`;
}
