import { lazy, Suspense } from "react";
import { useAppStore } from "../stores/AppStore";
import { HomeScreen } from "./home/HomeScreen";
import { TabBar } from "./TabBar";
import { loadProjectView } from "./workspace/loadProjectView";

// The workspace is most of the script: the first screen loads without it.
const ProjectView = lazy(loadProjectView);

export function TabContent() {
  const tabs = useAppStore((state) => state.tabs);
  const activeTabId = useAppStore((state) => state.activeTabId);
  const projects = useAppStore((state) => state.projects);

  const activeTab = tabs.find((tab) => tab.id === activeTabId);
  const project =
    activeTab?.type === "project"
      ? projects.find((candidate) => candidate.uid === activeTab.projectId)
      : undefined;
  const homeVisible = activeTabId === "home";

  return (
    <div className="flex h-full flex-col overflow-hidden">
      <TabBar />
      <div className="relative flex-1 overflow-hidden">
        {/* Hidden, never unmounted: the home screen keeps its search text and scroll position. */}
        <div
          data-testid="home-layer"
          aria-hidden={!homeVisible}
          className={`absolute inset-0 bg-[#e4e8f1b7] dark:bg-gray-900 ${homeVisible ? "" : "invisible"}`}
        >
          <HomeScreen />
        </div>
        {project && (
          <div data-testid="project-layer" className="absolute inset-0 bg-white dark:bg-gray-950">
            <Suspense fallback={null}>
              <ProjectView key={project.uid} project={project} />
            </Suspense>
          </div>
        )}
      </div>
    </div>
  );
}
