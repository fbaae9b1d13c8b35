import { DatabaseService } from "./DatabaseService";

export interface SettingRow {
  key: string;
  value: string;
  [column: string]: unknown;
}

export class SettingsRepository {
  private static instance: SettingsRepository | null = null;
  private db: DatabaseService | null = null;

  static async getInstance(): Promise<SettingsRepository> {
    if (!SettingsRepository.instance) {
      const repository = new SettingsRepository();
      SettingsRepository.instance = repository;
      repository.db = await DatabaseService.getInstance();
    }
    return SettingsRepository.instance;
  }

  private async database(): Promise<DatabaseService> {
    if (!this.db) this.db = await DatabaseService.getInstance();
    return this.db;
  }

  async getSettings(): Promise<SettingRow[]> {
    const db = await this.database();
    return db.select<SettingRow>("SELECT * FROM settings");
  }

  async updateSetting(key: string, value: string): Promise<void> {
    const db = await this.database();
    await db.execute(
      "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2, updated_at = CURRENT_TIMESTAMP",
      [key, value],
    );
  }
}
