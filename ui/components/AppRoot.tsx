import { useEffect, useLayoutEffect } from "react";
import { historyRecorder } from "../services/history/HistoryRecorder";
import { invokeCommand } from "../services/invokeCommand";
import { settingsController } from "../services/SettingsController";
import { applyThemeClass } from "../services/theme";
import { workspaceSession } from "../services/workspace/WorkspaceSession";
import { TabContent } from "./TabContent";
import { useEditorAppearance } from "./useEditorAppearance";
import { CloseProjectDialog } from "./workspace/CloseProjectDialog";
import { Toasts } from "./Toasts";
import { useResolvedTheme } from "./useResolvedTheme";

export const SPLASH_DELAY_MS = 50;

/** `settingsLoaded`: a settings load already under way (the entry starts it before the first render). */
export function AppRoot({ settingsLoaded }: { settingsLoaded?: Promise<void> } = {}) {
  const resolvedTheme = useResolvedTheme("light");
  useEditorAppearance();

  useLayoutEffect(() => {
    applyThemeClass(resolvedTheme);
  }, [resolvedTheme]);

  useEffect(() => {
    let timer: number | undefined;
    let active = true;
    void workspaceSession.start();
    void (settingsLoaded ?? settingsController.loadSettings()).then(() => {
      if (!active) return;
      // Sends older than the kept days go once the setting is known.
      void historyRecorder.pruneIfDue();
      timer = window.setTimeout(() => {
        invokeCommand("close_splashscreen").catch(() => undefined);
      }, SPLASH_DELAY_MS);
    });
    return () => {
      active = false;
      window.clearTimeout(timer);
    };
  }, [settingsLoaded]);

  return (
    <>
      <TabContent />
      <CloseProjectDialog />
      <Toasts theme={resolvedTheme} />
    </>
  );
}
