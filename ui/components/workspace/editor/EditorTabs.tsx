import type { KeyboardEvent } from "react";
import { moveIndex } from "../../listKeys";
import { useTranslation } from "../../../i18n";

export const editorTabs = ["Body", "Query Params", "Authorization", "Headers", "Settings"] as const;
export type EditorTab = (typeof editorTabs)[number];

const TAB_KEYS = {
  Body: "body",
  "Query Params": "params",
  Authorization: "auth",
  Headers: "headers",
  Settings: "settings",
} as const satisfies Record<EditorTab, string>;

export function EditorTabs({
  activeTab,
  setActiveTab,
  marked = [],
}: {
  activeTab: EditorTab;
  setActiveTab: (tab: EditorTab) => void;
  /** Tabs whose title carries a dot (something is set there). */
  marked?: readonly EditorTab[];
}) {
  const { t } = useTranslation();
  // Arrows, Home and End move between the tabs and show the one reached.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const moved = moveIndex(event.key, editorTabs.indexOf(activeTab), editorTabs.length, true);
    if (moved === null) return;
    event.preventDefault();
    setActiveTab(editorTabs[moved]);
    event.currentTarget.querySelectorAll<HTMLElement>("[role=tab]")[moved]?.focus();
  };

  return (
    <div
      role="tablist"
      aria-label={t("workspace.tabs.label")}
      onKeyDown={onKeyDown}
      className="flex gap-6 overflow-x-auto border-b border-gray-200 px-4 dark:border-gray-800"
    >
      {editorTabs.map((tab) => {
        const active = tab === activeTab;
        return (
          <button
            key={tab}
            type="button"
            role="tab"
            aria-selected={active}
            tabIndex={active ? 0 : -1}
            onClick={() => setActiveTab(tab)}
            className={`shrink-0 border-b-2 py-2 outline-none focus-visible:ring-2 focus-visible:ring-blue-500 text-sm whitespace-nowrap ${
              active
                ? "border-[#0E61B1] text-[#0E61B1] dark:border-blue-400"
                : "border-transparent text-gray-500 hover:text-gray-800 dark:text-gray-400 dark:hover:text-gray-200"
            }`}
          >
            {t(`workspace.tabs.${TAB_KEYS[tab]}`)}
            {marked.includes(tab) && (
              <span
                data-testid={`tab-mark-${tab}`}
                aria-hidden="true"
                className="ml-1 inline-block h-1.5 w-1.5 rounded-full bg-[#0E61B1] align-middle dark:bg-blue-400"
              />
            )}
          </button>
        );
      })}
    </div>
  );
}
