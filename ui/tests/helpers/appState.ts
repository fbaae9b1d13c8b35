import { DatabaseService } from "../../services/DatabaseService";
import { initialAppState, useAppStore } from "../../stores/AppStore";
import { DEFAULT_SETTINGS, useSettingsStore } from "../../stores/SettingsStore";

/** Puts the app's stores and the database gateway back to how a fresh document starts. */
export function resetAppState(): void {
  DatabaseService.resetForTests();
  useAppStore.setState(initialAppState);
  useSettingsStore.setState({ settings: DEFAULT_SETTINGS });
}
