import type * as v from "valibot";
import { database, type DatabaseService } from "./DatabaseService";
import { settingRow } from "./storedRows";

export type SettingRow = v.InferOutput<typeof settingRow>;

export class SettingsRepository {
  constructor(private readonly db: DatabaseService) {}

  async getSettings(): Promise<SettingRow[]> {
    return this.db.selectRows(settingRow, "SELECT * FROM settings");
  }

  async updateSetting(key: string, value: string): Promise<void> {
    await this.db.execute(
      "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2, updated_at = CURRENT_TIMESTAMP",
      [key, value],
    );
  }
}

export const settingsRepository = new SettingsRepository(database);
