import { toast } from "../components/Toasts";
import { useSettingsStore } from "../stores/SettingsStore";
import { SettingsRepository } from "./SettingsRepository";
import { settingToText, settingsFromRows } from "./settingsConversion";
import type { SettingValue } from "./settingsTypes";

export class SettingsController {
  private repository: SettingsRepository | null = null;

  private async getService(): Promise<SettingsRepository> {
    if (!this.repository) this.repository = await SettingsRepository.getInstance();
    return this.repository;
  }

  /** Reads every stored setting into the store; a failure is logged and shown, never thrown. */
  async loadSettings(): Promise<void> {
    try {
      const rows = await (await this.getService()).getSettings();
      useSettingsStore.getState().setSettings(settingsFromRows(rows));
    } catch (error) {
      console.error("Failed to load settings:", error);
      toast.error("Failed to load settings");
    }
  }

  /** Writes one setting; the store takes the typed value only once the database has it. */
  async updateSetting(key: string, value: SettingValue): Promise<void> {
    try {
      await (await this.getService()).updateSetting(key, settingToText(value));
      useSettingsStore.getState().updateSetting(key, value);
    } catch (error) {
      console.error(`Failed to update setting ${key}:`, error);
      toast.error(`Failed to update setting: ${key}`);
    }
  }
}

export const settingsController = new SettingsController();
