import { database } from "../../services/DatabaseService";
import { initialAppState, useAppStore } from "../../stores/AppStore";
import { useNoticeStore } from "../../stores/NoticeStore";
import { DEFAULT_SETTINGS, useSettingsStore } from "../../stores/SettingsStore";

/** Puts the app's stores and the database gateway back to how a fresh document starts. */
export function resetAppState(): void {
  database.resetForTests();
  useAppStore.setState(initialAppState);
  useSettingsStore.setState({ settings: DEFAULT_SETTINGS });
  useNoticeStore.setState({ pending: [] });
}
