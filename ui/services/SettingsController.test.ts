import { beforeEach, describe, expect, it, vi } from "vitest";
import { useNoticeStore } from "../stores/NoticeStore";
import { resetAppState } from "../tests/helpers/appState";
import { installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { DEFAULT_SETTINGS, useSettingsStore } from "../stores/SettingsStore";
import { settingsController } from "./SettingsController";
import { settingFromText, settingToText } from "./settingsConversion";

const UPSERT =
  "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2, updated_at = CURRENT_TIMESTAMP";

const DEFAULT_ROWS = [
  ["theme", "auto"],
  ["language", "en"],
  ["editor_font_size", "14"],
  ["word_wrap", "true"],
  ["ssl_verification", "true"],
  ["request_timeout", "30000"],
  ["follow_redirects", "true"],
  ["telemetry", "false"],
].map(([key, value]) => ({ key, value, description: null, created_at: "x", updated_at: "x" }));

let bridge: FakeBridge;
const settings = () => useSettingsStore.getState().settings;

beforeEach(() => {
  resetAppState();
  bridge = installFakeBridge();
});

describe("stored text conversion", () => {
  it.each([
    ["editor_font_size", "14", 14],
    ["editor_font_size", "14px", 14],
    ["editor_font_size", "14.5", 14],
    ["editor_font_size", "  -3x", -3],
    ["request_timeout", "+250", 250],
    ["request_timeout", "abc", Number.NaN],
    ["request_timeout", "", Number.NaN],
    ["word_wrap", "true", true],
    ["telemetry", "false", false],
    ["telemetry", "True", "True"],
    ["theme", "dark", "dark"],
    ["unknown_key", "42", "42"],
  ])("%s %j reads as %j", (key, text, expected) => {
    expect(settingFromText(key, text)).toEqual(expected);
  });

  it.each([
    [true, "true"],
    [false, "false"],
    [18, "18"],
    ["es", "es"],
  ])("%j is stored as %j", (value, text) => {
    expect(settingToText(value)).toBe(text);
  });
});

describe("SettingsStore", () => {
  it("starts with Spanish and merges partial maps", () => {
    expect(settings().language).toBe("es");
    useSettingsStore.getState().setSettings({ theme: "dark", extra: "kept" });
    useSettingsStore.getState().updateSetting("editor_font_size", 20);
    expect(settings()).toEqual({
      ...DEFAULT_SETTINGS,
      theme: "dark",
      extra: "kept",
      editor_font_size: 20,
    });
  });
});

describe("SettingsController", () => {
  it("loads the default rows as typed values, unknown keys included", async () => {
    bridge.answerSql("SELECT * FROM settings", [...DEFAULT_ROWS, { key: "beta", value: "on" }]);
    await settingsController.loadSettings();
    expect(bridge.sqlCalls()).toEqual([
      { command: "select", db: "sqlite:tessarin.db", query: "SELECT * FROM settings", values: [] },
    ]);
    expect(settings()).toEqual({
      theme: "auto",
      language: "en",
      editor_font_size: 14,
      word_wrap: true,
      ssl_verification: true,
      request_timeout: 30000,
      follow_redirects: true,
      telemetry: false,
      // Keys without a stored row keep their defaults.
      history_body_limit_kb: 1024,
      history_keep_days: 30,
      max_response_mb: 1024,
      beta: "on",
    });
  });

  it("writes the text and keeps the typed value once the write succeeds", async () => {
    await settingsController.updateSetting("editor_font_size", 18);
    await settingsController.updateSetting("word_wrap", false);
    expect(bridge.sqlCalls().map((c) => [c.query, c.values])).toEqual([
      [UPSERT, ["editor_font_size", "18"]],
      [UPSERT, ["word_wrap", "false"]],
    ]);
    expect(settings().editor_font_size).toBe(18);
    expect(settings().word_wrap).toBe(false);
  });

  it("changes the store only after the database accepted the write", async () => {
    const release = bridge.hold("plugin:sql|execute");
    const pending = settingsController.updateSetting("theme", "dark");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(settings().theme).toBe("auto");
    release();
    await pending;
    expect(settings().theme).toBe("dark");
  });

  it("reports failures by console and notice, never throws, and leaves the store", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);

    bridge.failSql("settings", "no such table: settings");
    await expect(settingsController.loadSettings()).resolves.toBeUndefined();
    await expect(settingsController.updateSetting("theme", "dark")).resolves.toBeUndefined();

    expect(error.mock.calls).toEqual([
      ["Failed to load settings:", "no such table: settings"],
      ["Failed to update setting theme:", "no such table: settings"],
    ]);
    expect(useNoticeStore.getState().take()).toEqual([
      { kind: "error", text: "Failed to load settings" },
      { kind: "error", text: "Failed to update setting: theme" },
    ]);
    expect(settings()).toEqual(DEFAULT_SETTINGS);
  });

  it("reports a database that cannot be opened the same way", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.fail("plugin:sql|load", "unable to open database file");
    await settingsController.loadSettings();
    expect(useNoticeStore.getState().take()).toEqual([
      { kind: "error", text: "Failed to load settings" },
    ]);
    expect(settings().language).toBe("es");
  });
});
