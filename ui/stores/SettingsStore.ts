import { create } from "zustand";
import { DEFAULT_SETTINGS, type SettingValue, type SettingsMap } from "../types/settings";

export { DEFAULT_SETTINGS };

export interface SettingsState {
  settings: SettingsMap;
  setSettings: (partial: Partial<SettingsMap> | Record<string, SettingValue>) => void;
  updateSetting: (key: string, value: SettingValue) => void;
}

export const useSettingsStore = create<SettingsState>()((set) => ({
  settings: DEFAULT_SETTINGS,
  setSettings: (partial) =>
    set((state) => ({ settings: { ...state.settings, ...partial } as SettingsMap })),
  updateSetting: (key, value) =>
    set((state) => ({ settings: { ...state.settings, [key]: value } })),
}));
