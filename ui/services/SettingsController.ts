import { applyLanguage, t } from "../i18n";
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
      const loaded = settingsFromRows(rows);
      useSettingsStore.getState().setSettings(loaded);
      // Only a stored value picks the language: before a load, and after a failed one,
      // the interface stays in English.
      applyLanguage(loaded.language);
    } catch (error) {
      console.error("Failed to load settings:", error);
      useNoticeStore.getState().post("error", t("notices.loadSettingsFailed"));
    }
  }

  /** Writes one setting; the store takes the typed value only once the database has it. */
  async updateSetting(key: string, value: SettingValue): Promise<void> {
    try {
      await settingsRepository.updateSetting(key, settingToText(value));
      useSettingsStore.getState().updateSetting(key, value);
      if (key === "language") applyLanguage(value);
    } catch (error) {
      console.error(`Failed to update setting ${key}:`, error);
      useNoticeStore.getState().post("error", t("notices.updateSettingFailed", { key }));
    }
  }
}

export const settingsController = new SettingsController();
