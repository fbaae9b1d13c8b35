import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./components/AppRoot";
import { loadProjectView } from "./components/workspace/loadProjectView";
import { settingsController } from "./services/SettingsController";
import { workspaceSession } from "./services/workspace/WorkspaceSession";
import { useAppStore } from "./stores/AppStore";
import "./index.css";

const container = document.getElementById("root");
if (container) {
  // The first queries leave before React renders, and the first render waits for the settings:
  // theme, language and sizes are then in place, so the home screen is drawn once, not twice.
  void workspaceSession.start().then(() => {
    // A project tab brought back from the last run needs the workspace's code at once.
    if (useAppStore.getState().tabs.some((tab) => tab.type === "project")) void loadProjectView();
  });
  const settingsLoaded = settingsController.loadSettings();
  void settingsLoaded.then(() => {
    // Rendered at once, not on a later task: the page has nothing else to do meanwhile.
    const root = createRoot(container);
    flushSync(() => root.render(<AppRoot settingsLoaded={settingsLoaded} />));
  });
}
