// The colour layer draws only the lines in view, so a keystroke costs the same at 1 KB and 1 MB.

/** Line height at the default font size and padding of both layers, in pixels (p-2). */
export const LINE_PX = 20;
export const PAD_PX = 8;
/** Lines drawn beyond each edge of the view, so a quick scroll shows colour at once. */
const MARGIN = 30;

export interface LineWindow {
  /** Index of the first line drawn. */
  first: number;
  /** The text of the lines drawn. */
  text: string;
  /** Number of lines in the whole text. */
  total: number;
}

/** The lines to draw for a view `height` pixels high scrolled to `scrollTop`. */
export function lineWindow(
  text: string,
  scrollTop: number,
  height: number,
  linePx = LINE_PX,
): LineWindow {
  const first = Math.max(0, Math.floor((scrollTop - PAD_PX) / linePx) - MARGIN);
  const count = Math.ceil(height / linePx) + 2 * MARGIN;
  let line = 0;
  let start = 0;
  while (line < first) {
    const next = text.indexOf("\n", start);
    if (next < 0) break;
    start = next + 1;
    line++;
  }
  let end = start;
  for (let n = 0; n < count; n++) {
    const next = text.indexOf("\n", end);
    if (next < 0) {
      end = text.length;
      break;
    }
    end = next + (n === count - 1 ? 0 : 1);
  }
  let total = line;
  for (let at = text.indexOf("\n", start); at >= 0; at = text.indexOf("\n", at + 1)) total++;
  return { first: line, text: text.slice(start, end), total: total + 1 };
}
