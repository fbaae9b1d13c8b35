import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppState } from "../../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { useSettingsStore } from "../../stores/SettingsStore";
import { maxResponseBytes } from "../../services/requestParts/options";
import { Toasts } from "../Toasts";
import { SettingsDialog } from "./SettingsDialog";

const UPSERT = "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key)";

let bridge: FakeBridge;
let stored: Record<string, string>;

function renderDialog(onClose = () => undefined) {
  const user = userEvent.setup();
  render(
    <>
      <SettingsDialog onClose={onClose} />
      <Toasts theme="light" />
    </>,
  );
  return user;
}

const writes = () =>
  bridge
    .sqlCalls()
    .filter((c) => c.command === "execute")
    .map((c) => c.values);

beforeEach(() => {
  resetAppState();
  bridge = installFakeBridge();
  stored = { theme: "auto", language: "en", editor_font_size: "14" };
  bridge.onSql("SELECT * FROM settings", () =>
    Object.entries(stored).map(([key, value]) => ({ key, value })),
  );
  bridge.onSql(UPSERT, (args) => {
    const [key, value] = args.values as string[];
    stored[key] = value;
    return [1, 0];
  });
});

describe("SettingsDialog", () => {
  it("shows what a fresh database holds and the credits", async () => {
    renderDialog();
    expect(await screen.findByText("English")).toBeInTheDocument();
    expect(screen.getByText("Appearance auto")).toBeInTheDocument();
    expect(screen.getByRole("radio", { name: "Auto" })).toHaveAttribute("aria-checked", "true");
    expect(screen.getByRole("slider", { name: "Editor Font Size" })).toHaveValue("14");
    expect(screen.getByText("Tessarin v0.1.5")).toBeInTheDocument();
    expect(screen.getByText("👨💻 Made with ❤️ by", { exact: false })).toBeInTheDocument();
    for (const link of screen.getAllByRole("link")) {
      expect(link).toHaveAttribute("target", "_blank");
      expect(link).toHaveAttribute("rel", "noopener noreferrer");
      expect(link.getAttribute("href")).toMatch(/^https:\/\//);
    }
    expect(screen.getByAltText("Github")).toBeInTheDocument();
  });

  it("writes the theme, toasts at once and highlights it only after the write", async () => {
    const user = renderDialog();
    await screen.findByText("English");
    const release = bridge.hold("plugin:sql|execute");
    await user.click(screen.getByRole("radio", { name: "Dark" }));
    expect(await screen.findByText("Theme changed to dark")).toBeInTheDocument();
    expect(screen.getByRole("radio", { name: "Dark" })).toHaveAttribute("aria-checked", "false");
    await act(async () => release());
    await waitFor(() =>
      expect(screen.getByRole("radio", { name: "Dark" })).toHaveAttribute("aria-checked", "true"),
    );
    expect(screen.getByText("Appearance dark")).toBeInTheDocument();
    // The active choice is written again when clicked again.
    await user.click(screen.getByRole("radio", { name: "Dark" }));
    await waitFor(() =>
      expect(writes()).toEqual([
        ["theme", "dark"],
        ["theme", "dark"],
      ]),
    );
  });

  it("switches the interface to Spanish once the language is stored; font size and word wrap follow", async () => {
    const user = renderDialog();
    await screen.findByText("English");
    const release0 = bridge.hold("plugin:sql|execute");
    await user.click(screen.getByRole("button", { name: "Language" }));
    await user.click(screen.getByRole("option", { name: "Español" }));
    // Nothing changes before the database has the choice.
    expect(screen.getByRole("heading", { name: "Settings" })).toBeInTheDocument();
    await act(async () => release0());
    expect(await screen.findByRole("heading", { name: "Ajustes" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Idioma" })).toHaveTextContent("Español");
    expect(screen.getByRole("radio", { name: "Automático" })).toHaveAttribute(
      "aria-checked",
      "true",
    );
    expect(screen.getByText("Apariencia (automático)")).toBeInTheDocument();
    expect(document.documentElement.lang).toBe("es");
    expect(screen.queryByText(/not implemented yet/)).toBeNull();

    // Five quick steps while the first write is under way: the slider follows each at once,
    // and only the first and the last value are written.
    const slider = screen.getByRole("slider", { name: "Tamaño de letra del editor" });
    const release = bridge.hold("plugin:sql|execute");
    for (const size of ["15", "16", "17", "18", "19"]) {
      fireEvent.change(slider, { target: { value: size } });
      expect(slider).toHaveValue(size);
    }
    await act(async () => {
      release();
      await flushAsync();
    });
    await waitFor(() => expect(useSettingsStore.getState().settings.editor_font_size).toBe(19));
    expect(slider).toHaveValue("19");
    const wrap = screen.getByRole("checkbox", { name: "Ajuste de línea" });
    expect(wrap).toBeChecked();
    fireEvent.click(wrap);
    await waitFor(() => expect(wrap).not.toBeChecked());
    expect(writes()).toEqual([
      ["language", "es"],
      ["editor_font_size", "15"],
      ["editor_font_size", "19"],
      ["word_wrap", "false"],
    ]);
    expect(screen.queryByText(/Font size not implemented yet/)).toBeNull();

    await user.click(screen.getByRole("button", { name: "Idioma" }));
    await user.click(screen.getByRole("option", { name: "English" }));
    expect(await screen.findByRole("heading", { name: "Settings" })).toBeInTheDocument();
    expect(document.documentElement.lang).toBe("en");
  });

  it("opens in Spanish from a stored es, and stays in English when the choice is not stored", async () => {
    stored.language = "es";
    const user = renderDialog();
    expect(await screen.findByRole("heading", { name: "Ajustes" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cerrar ajustes" })).toBeInTheDocument();

    vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.failSql(UPSERT, "attempt to write a readonly database");
    await user.click(screen.getByRole("button", { name: "Idioma" }));
    await user.click(screen.getByRole("option", { name: "English" }));
    expect(await screen.findByText("No se pudo cambiar el ajuste: language")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Ajustes" })).toBeInTheDocument();
  });

  it("keeps the old value and shows the error notice when a write fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.failSql(UPSERT, "attempt to write a readonly database");
    const user = renderDialog();
    await screen.findByText("English");
    await user.click(screen.getByRole("radio", { name: "Light" }));
    expect(await screen.findByText("Failed to update setting: theme")).toBeInTheDocument();
    expect(screen.getByRole("radio", { name: "Auto" })).toHaveAttribute("aria-checked", "true");
  });

  it("shows an unknown stored language as its raw value", async () => {
    stored.language = "fr";
    renderDialog();
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Language" })).toHaveTextContent("fr"),
    );
  });

  it("closes only through its cross button", async () => {
    const onClose = vi.fn();
    const user = renderDialog(onClose);
    await screen.findByText("English");
    await user.click(screen.getByRole("dialog").parentElement as HTMLElement);
    await user.keyboard("{Escape}");
    expect(onClose).not.toHaveBeenCalled();
    await user.click(
      within(screen.getByRole("dialog")).getByRole("button", { name: "Close settings" }),
    );
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("the Requests section shows the stored defaults, writes them, and refuses a bad timeout", async () => {
    stored = { ...stored, request_timeout: "1500", follow_redirects: "false" };
    const user = renderDialog();
    const timeout = await screen.findByRole("textbox", { name: "Request timeout (ms)" });
    await waitFor(() => expect(timeout).toHaveValue("1500"));
    expect(screen.getByRole("checkbox", { name: "Follow redirects by default" })).not.toBeChecked();
    expect(
      screen.getByRole("checkbox", { name: "Verify TLS certificates by default" }),
    ).toBeChecked();

    await user.clear(timeout);
    await user.type(timeout, "-1");
    expect(timeout).toHaveAttribute("aria-invalid", "true");
    expect(stored.request_timeout).toBe("1500");
    await user.clear(timeout);
    await user.type(timeout, "2500");
    await user.click(screen.getByRole("checkbox", { name: "Verify TLS certificates by default" }));
    await waitFor(() =>
      expect(stored).toMatchObject({ request_timeout: "2500", ssl_verification: "false" }),
    );
    expect(timeout).toHaveValue("2500");
  });

  it("the History section shows the defaults, stores whole numbers and refuses other text", async () => {
    const user = renderDialog();
    const limit = await screen.findByRole("textbox", { name: "History body limit (KB)" });
    const days = screen.getByRole("textbox", { name: "Keep history for N days" });
    expect([limit, days].map((f) => (f as HTMLInputElement).value)).toEqual(["1024", "30"]);

    await user.clear(days);
    await user.type(days, "x");
    expect(days).toHaveAttribute("aria-invalid", "true");
    expect(stored.history_keep_days).toBeUndefined();
    await user.clear(days);
    await user.type(days, "7");
    await user.clear(limit);
    await user.type(limit, "64");
    await waitFor(() =>
      expect(stored).toMatchObject({ history_keep_days: "7", history_body_limit_kb: "64" }),
    );
    expect(useSettingsStore.getState().settings.history_keep_days).toBe(7);
  });

  it("the maximum response size is stored at once in MB, between 1 and 8192", async () => {
    const user = renderDialog();
    const size = await screen.findByRole("textbox", { name: "Maximum response size (MB)" });
    expect(size).toHaveValue("1024");
    for (const [typed, error] of [
      ["0", "At least 1"],
      ["8193", "At most 8192"],
      ["1.5", "Enter a whole number of 0 or more"],
    ]) {
      await user.clear(size);
      await user.type(size, typed);
      expect(screen.getByText(error)).toBeInTheDocument();
      expect(size).toHaveAttribute("aria-invalid", "true");
      // Each valid prefix is stored as it is typed; the invalid whole never is.
      expect(stored.max_response_mb).not.toBe(typed);
    }
    await user.clear(size);
    await user.type(size, "2");
    await waitFor(() => expect(stored.max_response_mb).toBe("2"));
    expect(maxResponseBytes(useSettingsStore.getState().settings.max_response_mb)).toBe(
      2 * 2 ** 20,
    );
  });
});
