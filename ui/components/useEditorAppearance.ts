import { useLayoutEffect } from "react";
import { useSettingsStore } from "../stores/SettingsStore";

export const MIN_FONT_PX = 10;
export const MAX_FONT_PX = 24;
const DEFAULT_FONT_PX = 14;

/** The editor font size to use for a stored value: whole pixels within the slider's range. */
export function editorFontPx(value: unknown): number {
  const n = typeof value === "number" ? value : Number.NaN;
  if (!Number.isFinite(n)) return DEFAULT_FONT_PX;
  return Math.min(MAX_FONT_PX, Math.max(MIN_FONT_PX, Math.round(n)));
}

/** The line height that goes with a font size: 20 px lines for the default 14 px text. */
export function editorLinePx(fontPx: number): number {
  return Math.round((fontPx * 10) / 7);
}

/** Font size, line height and wrapping for the windowed views, which place rows in pixels. */
export function useEditorMetrics(): { fontPx: number; linePx: number; wrap: boolean } {
  const fontPx = editorFontPx(useSettingsStore((s) => s.settings.editor_font_size));
  const wrap = useSettingsStore((s) => s.settings.word_wrap) !== false;
  return { fontPx, linePx: editorLinePx(fontPx), wrap };
}

/**
 * Puts the editor settings on the root element, where the style sheet reads them:
 * `--editor-font-size` for editors and response views, `data-word-wrap` for text views.
 */
export function useEditorAppearance(): void {
  const size = useSettingsStore((s) => s.settings.editor_font_size);
  const wrap = useSettingsStore((s) => s.settings.word_wrap);
  useLayoutEffect(() => {
    const root = document.documentElement;
    const px = editorFontPx(size);
    root.style.setProperty("--editor-font-size", `${px}px`);
    root.style.setProperty("--editor-line-height", `${editorLinePx(px)}px`);
    root.dataset.wordWrap = wrap === false ? "false" : "true";
  }, [size, wrap]);
}
