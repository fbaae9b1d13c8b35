import { describe, expect, it } from "vitest";
import { act, render } from "@testing-library/react";
import { useSettingsStore } from "../stores/SettingsStore";
import { editorFontPx, useEditorAppearance } from "./useEditorAppearance";

function Probe() {
  useEditorAppearance();
  return null;
}

describe("editor appearance", () => {
  it.each([
    [16, 16],
    [9, 10],
    [30, 24],
    [14.6, 15],
    [Number.NaN, 14],
    ["18", 14],
  ])("a stored size of %j draws at %i px", (stored, px) => {
    expect(editorFontPx(stored)).toBe(px);
  });

  it("follows the settings on the root element at once", () => {
    render(<Probe />);
    const root = document.documentElement;
    act(() => useSettingsStore.getState().setSettings({ editor_font_size: 20, word_wrap: false }));
    expect([root.style.getPropertyValue("--editor-font-size"), root.dataset.wordWrap]).toEqual([
      "20px",
      "false",
    ]);
    act(() => useSettingsStore.getState().setSettings({ editor_font_size: 12, word_wrap: true }));
    expect([root.style.getPropertyValue("--editor-font-size"), root.dataset.wordWrap]).toEqual([
      "12px",
      "true",
    ]);
  });
});
