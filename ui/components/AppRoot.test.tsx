import { act, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppState } from "../tests/helpers/appState";
import { installFakeBridge, type FakeBridge } from "../tests/helpers/fakeBridge";
import { installColorScheme } from "../tests/helpers/matchMedia";
import { settingsController } from "../services/SettingsController";
import { useNoticeStore } from "../stores/NoticeStore";
import { useSettingsStore } from "../stores/SettingsStore";
import { AppRoot } from "./AppRoot";
import { toast } from "./Toasts";

let bridge: FakeBridge;
const rootClasses = () =>
  [...document.documentElement.classList].filter((c) => c === "light" || c === "dark");
const settingsRows = (theme: string) => [{ key: "theme", value: theme }];

beforeEach(() => {
  resetAppState();
  document.documentElement.className = "";
  bridge = installFakeBridge();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("AppRoot start-up", () => {
  it.each([
    ["after a successful settings load", false],
    ["after a failed settings load", true],
  ])("closes the splash 50 ms %s, once", async (_name, fails) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    if (fails) bridge.fail("plugin:sql|load", "unable to open database file");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const release = bridge.hold("plugin:sql|load");
    render(<AppRoot />);
    await vi.advanceTimersByTimeAsync(500);
    expect(bridge.callsTo("close_splashscreen")).toHaveLength(0);
    release();
    // Let the load settle, then check the 50 ms wait.
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(49);
    expect(bridge.callsTo("close_splashscreen")).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.callsTo("close_splashscreen")).toHaveLength(1);
    expect(bridge.callsTo("close_splashscreen")[0].args).toEqual({});
    await vi.advanceTimersByTimeAsync(1000);
    expect(bridge.callsTo("close_splashscreen")).toHaveLength(1);
  });

  it("opens the database once for the settings and the project list together", async () => {
    render(<AppRoot />);
    await waitFor(() => expect(bridge.callsTo("close_splashscreen")).toHaveLength(1));
    await waitFor(() => expect(bridge.callsTo("plugin:sql|select")).toHaveLength(2));
    expect(bridge.callsTo("plugin:sql|load")).toHaveLength(1);
  });

  it("keeps working after a failed database: failure toast, home screen shown", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.fail("plugin:sql|load", "unable to open database file");
    render(<AppRoot />);
    expect(await screen.findByText("Failed to load settings")).toBeInTheDocument();
    expect(screen.getByText("Manage your projects")).toBeInTheDocument();
    await waitFor(() => expect(bridge.callsTo("close_splashscreen")).toHaveLength(1));
  });
});

describe("AppRoot theme", () => {
  it("follows the system while auto, live, and stops listening once fixed", () => {
    const scheme = installColorScheme(true);
    render(<AppRoot />);
    expect(rootClasses()).toEqual(["dark"]);
    act(() => scheme.setDark(false));
    expect(rootClasses()).toEqual(["light"]);

    act(() => useSettingsStore.getState().updateSetting("theme", "dark"));
    expect(rootClasses()).toEqual(["dark"]);
    expect(scheme.listenerCount()).toBe(0);
    act(() => scheme.setDark(true));
    act(() => useSettingsStore.getState().updateSetting("theme", "light"));
    expect(rootClasses()).toEqual(["light"]);
    expect(document.documentElement).not.toHaveClass("dark");
  });

  it("applies the stored theme once the settings arrive", async () => {
    installColorScheme(false);
    bridge.answerSql("FROM settings", settingsRows("dark"));
    render(<AppRoot />);
    await waitFor(() => expect(rootClasses()).toEqual(["dark"]));
    expect(screen.getByAltText("Logo Tessarin")).toHaveAttribute(
      "src",
      expect.stringContaining("logotipo_dark"),
    );
  });

  it("gives each new toast the look of the theme in force", async () => {
    const scheme = installColorScheme(true);
    render(<AppRoot />);
    await waitFor(() => expect(bridge.callsTo("close_splashscreen")).toHaveLength(1));
    act(() => toast.info("first notice"));
    const first = await screen.findByText("first notice");
    expect(first.closest(".Toastify__toast")).toHaveClass("Toastify__toast-theme--dark");
    act(() => scheme.setDark(false));
    act(() => toast.success("second notice"));
    const second = await screen.findByText("second notice");
    expect(second.closest(".Toastify__toast")).toHaveClass("Toastify__toast-theme--light");
  });

  it("shows a service's notice raised before the notice area was on screen, once", async () => {
    installColorScheme(false);
    useNoticeStore.getState().post("error", "raised early");
    render(<AppRoot />);
    expect(await screen.findByText("raised early")).toBeInTheDocument();
    act(() => useNoticeStore.getState().post("info", "raised later"));
    expect(await screen.findByText("raised later")).toBeInTheDocument();
    expect(screen.getAllByText("raised early")).toHaveLength(1);
    expect(useNoticeStore.getState().pending).toEqual([]);
  });

  it("survives two quick theme writes finishing in either order", async () => {
    installColorScheme(false);
    render(<AppRoot />);
    await waitFor(() => expect(bridge.callsTo("close_splashscreen")).toHaveLength(1));
    const release = bridge.hold("plugin:sql|execute");
    const first = settingsController.updateSetting("theme", "dark");
    const second = settingsController.updateSetting("theme", "light");
    await act(async () => {
      release();
      await Promise.all([first, second]);
    });
    expect(useSettingsStore.getState().settings.theme).toBe("light");
    expect(rootClasses()).toEqual(["light"]);
  });
});
