import { useNoticeStore } from "../stores/NoticeStore";
import { useSettingsStore } from "../stores/SettingsStore";
import { settingsRepository } from "./SettingsRepository";
import { settingToText, settingsFromRows } from "./settingsConversion";
import type { SettingValue } from "../types/settings";

export class SettingsController {
  /** Reads every stored setting into the store; a failure is logged and shown, never thrown. */
  async loadSettings(): Promise<void> {
    try {
      const rows = await settingsRepository.getSettings();
      useSettingsStore.getState().setSettings(settingsFromRows(rows));
    } catch (error) {
      console.error("Failed to load settings:", error);
      useNoticeStore.getState().post("error", "Failed to load settings");
    }
  }

  /** Writes one setting; the store takes the typed value only once the database has it. */
  async updateSetting(key: string, value: SettingValue): Promise<void> {
    try {
      await settingsRepository.updateSetting(key, settingToText(value));
      useSettingsStore.getState().updateSetting(key, value);
    } catch (error) {
      console.error(`Failed to update setting ${key}:`, error);
      useNoticeStore.getState().post("error", `Failed to update setting: ${key}`);
    }
  }
}

export const settingsController = new SettingsController();
