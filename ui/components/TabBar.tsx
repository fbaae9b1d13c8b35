import type { KeyboardEvent } from "react";
import { Folder, House, X } from "lucide-react";
import { useTranslation } from "../i18n";
import { projectController } from "../services/ProjectController";
import { useAppStore } from "../stores/AppStore";
import { moveIndex } from "./listKeys";

export function TabBar() {
  const tabs = useAppStore((state) => state.tabs);
  const activeTabId = useAppStore((state) => state.activeTabId);
  const { t } = useTranslation();

  // Arrows, Home and End move between tabs and open the one reached; Delete closes a
  // project tab. Only the active tab is in the Tab order.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const index = tabs.findIndex((tab) => tab.id === activeTabId);
    const moved = moveIndex(event.key, index, tabs.length, true);
    if (moved !== null) {
      event.preventDefault();
      projectController.selectTab(tabs[moved].id);
      event.currentTarget.querySelector<HTMLElement>(`[data-tab-index="${moved}"]`)?.focus();
    } else if (event.key === "Delete" && tabs[index]?.closable) {
      event.preventDefault();
      projectController.closeTab(tabs[index].id);
    }
  };

  return (
    <div
      role="tablist"
      aria-label={t("home.openProjects")}
      onKeyDown={onKeyDown}
      className="flex h-10 w-full shrink-0 items-end gap-1 overflow-x-auto overflow-y-hidden bg-gray-200 p-1 select-none dark:bg-black"
    >
      {tabs.map((tab) => {
        const active = tab.id === activeTabId;
        const Icon = tab.type === "home" ? House : Folder;
        // The home tab's title is the interface's; a project tab's is the project's name.
        const title = tab.type === "home" ? t("home.tab") : tab.title;
        return (
          <div
            key={tab.id}
            role="tab"
            aria-selected={active}
            tabIndex={active ? 0 : -1}
            data-tab-index={tabs.indexOf(tab)}
            title={title}
            onClick={() => projectController.selectTab(tab.id)}
            className={`flex h-full max-w-[350px] outline-none focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:ring-inset min-w-[120px] shrink-0 cursor-pointer items-center gap-2 rounded-t-lg border-b-2 px-3 text-sm ${
              active
                ? "border-[#0E61B1] bg-white font-medium text-[#0E61B1] dark:bg-gray-950 dark:text-white"
                : "border-transparent bg-gray-300 text-gray-600 hover:bg-gray-100 dark:bg-gray-700/50 dark:text-gray-400 dark:hover:bg-gray-700"
            }`}
          >
            <Icon size={14} aria-hidden="true" className="shrink-0" />
            <span className="min-w-0 flex-1 truncate">{title}</span>
            {tab.closable && (
              <button
                type="button"
                aria-label={t("home.closeTab", { title })}
                tabIndex={-1}
                onClick={(event) => {
                  event.stopPropagation();
                  projectController.closeTab(tab.id);
                }}
                className="shrink-0 rounded-full p-0.5 text-gray-500 hover:bg-gray-200 hover:text-red-500 dark:hover:bg-gray-800"
              >
                <X size={14} aria-hidden="true" />
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
