// Editing a large body through a text area that holds a window of its lines (see textWindow.ts).
// The whole text lives here; the text area, the colour layer and the scroll height follow it
// without a React render, so a keystroke costs the window's size, not the body's.
import { marksAfterChange, typeKey } from "./autoClose";
import { highlightJson } from "./highlightJson";
import { typeInto } from "./typeInto";
import { colourRows, patchRows } from "./lineRows";
import { estimateHeights, estimateRows, RowHeights } from "./rowHeights";
import {
  countBreaks,
  lineAt,
  planWindow,
  shiftMarks,
  spanOf,
  type LineAnchor,
  type TextSpan,
} from "./textWindow";
import { PAD_PX } from "./visibleLines";

/** A selection in whole-text offsets. */
export interface TextSelection {
  start: number;
  end: number;
  backward: boolean;
}

export interface WindowedElements {
  scroller: HTMLElement;
  sizer: HTMLElement;
  area: HTMLTextAreaElement;
  layer: HTMLElement;
}

/** Lines coloured beyond each edge of the view, so a quick scroll shows colour at once. */
const LAYER_MARGIN = 30;
/**
 * With word wrap, a window of more lines than this (a large selection) is drawn as plain text in
 * one block: it wraps as the rows would, and a row and its colour per line cost too much there.
 */
const PLAIN_LINES = 2000;
/** The view's height where layout is not measured. */
const FALLBACK_VIEW_PX = 2000;
const MODIFIERS = new Set(["Shift", "Control", "Alt", "Meta", "CapsLock", "AltGraph"]);

export interface EditorKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  preventDefault(): void;
}

export class WindowedArea {
  text: string;
  private total: number;
  private span: TextSpan | null = null;
  /** The text area's text as last seen. */
  private held = "";
  /** The selection while it is far from the view and out of the text area. */
  private parked: (TextSelection & { lines: [number, number] }) | null = null;
  /** Closers the editor typed itself, which a typed closer steps over. */
  private marks: number[] = [];
  private drawn = "";
  /**
   * The whole text before and after the held lines, cut once when the window moves: a keystroke
   * joins them to the held text without copying, or even reading, the rest of the body.
   */
  private head = "";
  private tail = "";
  /** Set while the editor's own key edits the text area; the key takes the new text in. */
  private typing = false;
  linePx = 20;
  /** With word wrap, each line's height: the layer then draws the text area's lines, a row each. */
  private heights: RowHeights | null = null;
  /** The lines the layer's rows show, with word wrap. */
  private heldLines: [number, number] | null = null;
  private columns = Infinity;
  /** The layer holds the held lines as one block of plain text. */
  private plain = false;
  /** While the mouse selects, the window stays put so the selection is not cut. */
  dragging = false;

  /** A press in the text area sets a new selection there. */
  pressed(): void {
    this.dragging = true;
    this.parked = null;
  }

  constructor(
    private readonly els: WindowedElements,
    private readonly emit: (text: string) => void,
    text: string,
  ) {
    this.text = text;
    this.total = countBreaks(text) + 1;
  }

  /** Takes a text from outside (another request, a discarded edit) and shows it from the top. */
  load(text: string): void {
    this.text = text;
    this.total = countBreaks(text) + 1;
    this.span = null;
    this.parked = null;
    this.marks = [];
    this.heldLines = this.heights ? this.heldLines : null;
    this.els.scroller.scrollTop = 0;
    if (this.heights) this.estimate();
    this.place(true);
  }

  /** Turns word wrap on or off; the layer is drawn again either way. */
  setWrap(on: boolean): void {
    if (on === (this.heights !== null)) return;
    this.heights = on ? new RowHeights([]) : null;
    if (on) this.estimate();
    this.redraw();
  }

  /** The font size changed. */
  restyle(): void {
    if (this.heights) this.estimate();
    this.redraw();
  }

  private redraw(): void {
    this.drawn = "";
    this.heldLines = null;
    this.plain = false;
    this.els.layer.replaceChildren();
    this.place(true);
  }

  /**
   * Estimates every line's height anew for the width and font (a line's real height replaces it
   * once the line is drawn); answers whether the columns changed.
   */
  estimate(): boolean {
    const { layer } = this.els;
    const probe = document.createElement("span");
    probe.textContent = "0".repeat(64);
    layer.appendChild(probe);
    const charPx = probe.getBoundingClientRect().width / 64;
    probe.remove();
    const style = getComputedStyle(layer);
    const width =
      layer.clientWidth -
      (parseFloat(style.paddingLeft) || 0) -
      (parseFloat(style.paddingRight) || 0);
    const columns = charPx > 0 && width > 0 ? Math.max(1, Math.floor(width / charPx)) : Infinity;
    const changed = columns !== this.columns;
    this.columns = columns;
    this.heights = new RowHeights(estimateHeights(this.text, columns, this.linePx));
    return changed;
  }

  /** The view was resized: a new width wraps lines anew. */
  resized(): void {
    if (this.heights && this.columns !== Infinity) {
      const line = this.lineAtY(this.els.scroller.scrollTop - PAD_PX);
      if (this.estimate()) {
        this.els.scroller.scrollTop = PAD_PX + this.rowTop(line);
        this.redraw();
        return;
      }
    }
    this.place();
  }

  private rowTop(line: number): number {
    return this.heights ? this.heights.top(line) : line * this.linePx;
  }

  private lineAtY(y: number): number {
    return this.heights ? this.heights.lineAt(y) : Math.floor(y / this.linePx);
  }

  private anchor(): LineAnchor {
    return this.span ? { line: this.span.first, offset: this.span.start } : { line: 0, offset: 0 };
  }

  private view(): [number, number] {
    const { scroller } = this.els;
    const top = scroller.scrollTop;
    const height = scroller.clientHeight || FALLBACK_VIEW_PX;
    const first = this.lineAtY(top - PAD_PX);
    const last = this.lineAtY(top + height - PAD_PX);
    return [
      Math.max(0, Math.min(first, this.total - 1)),
      Math.max(0, Math.min(last, this.total - 1)),
    ];
  }

  /** The selection in whole-text offsets. */
  selection(): TextSelection {
    if (this.parked) return this.parked;
    const { area } = this.els;
    const at = this.span?.start ?? 0;
    return {
      start: at + area.selectionStart,
      end: at + area.selectionEnd,
      backward: area.selectionDirection === "backward",
    };
  }

  /** The line that holds `offset`: counted in the held text when it falls there. */
  private lineOf(offset: number): number {
    const span = this.span;
    if (span && offset >= span.start && offset <= span.end)
      return span.first + countBreaks(this.held, 0, offset - span.start);
    return lineAt(this.text, offset, this.anchor());
  }

  private linesOf(sel: TextSelection): [number, number] {
    return [this.lineOf(sel.start), this.lineOf(sel.end)];
  }

  /** The text of lines [first, last] and the first of them; from the held text when it has them. */
  private linesText(first: number, last: number): { first: number; text: string } {
    const span = this.span;
    const [a, b] = [Math.max(0, first), Math.min(this.total - 1, last)];
    if (span && a >= span.first && b <= span.last) {
      const count = span.last - span.first + 1;
      const at = spanOf(this.held, a - span.first, b - span.first, count, { line: 0, offset: 0 });
      return { first: a, text: this.held.slice(at.start, at.end) };
    }
    const at = spanOf(this.text, first, last, this.total, this.anchor());
    return { first: at.first, text: this.text.slice(at.start, at.end) };
  }

  /** Moves the window if the view or the selection left it, then colours the view. */
  place(force = false): void {
    if (!this.dragging || force) {
      const sel = this.span || this.parked ? this.selection() : null;
      const lines = this.parked ? this.parked.lines : sel ? this.linesOf(sel) : null;
      const current: [number, number] | null =
        this.span && !force ? [this.span.first, this.span.last] : null;
      const plan = planWindow(this.total, this.view(), lines, current);
      if (plan.lines) this.hold(plan.lines[0], plan.lines[1], sel, lines);
    }
    this.draw();
  }

  /** Puts lines [first, last] in the text area, with the selection when it falls inside. */
  private hold(
    first: number,
    last: number,
    sel: TextSelection | null,
    lines: [number, number] | null,
  ): void {
    const { area, scroller } = this.els;
    const span = spanOf(this.text, first, last, this.total, this.anchor());
    const held = this.text.slice(span.start, span.end);
    this.head = this.text.slice(0, span.start);
    this.tail = this.text.slice(span.end);
    // Setting the text or the selection may scroll to the caret; the view stays where it was.
    let { scrollTop } = scroller;
    const { scrollLeft } = scroller;
    this.span = span;
    const before = this.held;
    const rows = this.heldLines;
    this.held = held;
    if (area.value !== held) area.value = held;
    if (this.heights) {
      // A row per held line: a window that moved is drawn whole, one that grew patched. Only the
      // rows near the view are coloured at once: a select-all window holds every line.
      const [a, b] = this.view();
      this.drawRows(rows && rows[0] === span.first ? before : null, held, [
        a - LAYER_MARGIN - span.first,
        b + LAYER_MARGIN - span.first,
      ]);
      scrollTop = this.measureRows(span.last - span.first + 1, scrollTop);
    } else {
      area.style.top = `${PAD_PX + span.first * this.linePx}px`;
      area.style.height = `${(span.last - span.first + 1) * this.linePx}px`;
      area.style.width = "";
      if (area.scrollWidth > area.clientWidth) area.style.width = `${area.scrollWidth}px`;
    }
    this.heldLines = [span.first, span.last];
    if (sel && sel.start >= span.start && sel.end <= span.end) {
      area.setSelectionRange(
        sel.start - span.start,
        sel.end - span.start,
        sel.backward ? "backward" : "forward",
      );
      this.parked = null;
    } else if (sel && lines) {
      this.parked = { ...sel, lines };
    }
    area.scrollTop = 0;
    area.scrollLeft = 0;
    scroller.scrollTop = scrollTop;
    scroller.scrollLeft = scrollLeft;
  }

  /** Draws the held text `held`, drawn before as `before` (null: anew), in rows or plain. */
  private drawRows(before: string | null, held: string, colour?: [number, number]): void {
    const { layer } = this.els;
    if (countBreaks(held) >= PLAIN_LINES) {
      layer.textContent = held + "\n";
      this.plain = true;
      return;
    }
    patchRows(layer, this.plain ? null : before, held, colour);
    this.plain = false;
  }

  /** The drawn height of each held line. */
  private measured(): number[] {
    const { layer } = this.els;
    if (this.plain) {
      // One block: the estimates, scaled to the block's drawn height.
      const estimates = estimateHeights(this.held, this.columns, this.linePx);
      const sum = estimates.reduce((total, h) => total + h, 0);
      const scale = layer.offsetHeight > 0 && sum > 0 ? layer.offsetHeight / sum : 1;
      return scale === 1 ? estimates : estimates.map((h) => h * scale);
    }
    const measured: number[] = [];
    for (let row = layer.firstElementChild; row; row = row.nextElementSibling) {
      // No layout (a test DOM): the estimate stands.
      measured.push(
        (row as HTMLElement).offsetHeight ||
          estimateRows((row.textContent ?? "").length - 1, this.columns) * this.linePx,
      );
    }
    return measured;
  }

  /**
   * Takes the drawn heights of the held lines, which were `count` lines in the heights before,
   * and places the text area and its rows; answers the scroll top that keeps the line at the top
   * of the view where it was, though lines above it changed height.
   */
  private measureRows(count: number, scrollTop: number): number {
    const heights = this.heights!;
    const span = this.span!;
    const { area, layer } = this.els;
    const y = scrollTop - PAD_PX;
    const anchor = heights.lineAt(y);
    const within = y - heights.top(anchor);
    const measured = this.measured();
    heights.splice(span.first, count, measured);
    const top = PAD_PX + heights.top(span.first);
    area.style.top = `${top}px`;
    layer.style.top = `${top}px`;
    area.style.height = `${heights.top(span.last + 1) - heights.top(span.first)}px`;
    if (anchor < span.first) return scrollTop;
    const moved = anchor >= span.first + count ? anchor + measured.length - count : anchor;
    return PAD_PX + heights.top(moved) + within;
  }

  /** Colours the lines in view; the layer sits at their place in the scroll height. */
  private draw(): void {
    const { sizer, layer } = this.els;
    // The whole text's length, for tools that wait for an edit to arrive.
    sizer.dataset.length = String(this.text.length);
    if (this.heights) {
      // The rows follow the text area's lines (hold and replaceHeld); those come in view are coloured.
      sizer.style.height = `${2 * PAD_PX + this.heights.total()}px`;
      if (this.heldLines && !this.plain) {
        const [a, b] = this.view();
        const first = this.heldLines[0];
        colourRows(layer, a - LAYER_MARGIN - first, b + LAYER_MARGIN - first);
      }
      return;
    }
    sizer.style.height = `${2 * PAD_PX + this.total * this.linePx}px`;
    const [a, b] = this.view();
    const shown = this.linesText(a - LAYER_MARGIN, b + LAYER_MARGIN);
    layer.style.top = `${PAD_PX + shown.first * this.linePx}px`;
    const html = highlightJson(shown.text) + "\n";
    if (html !== this.drawn) {
      layer.innerHTML = html;
      this.drawn = html;
    }
  }

  /** Scrolls the least that shows `line`. */
  private reveal(line: number): void {
    const { scroller } = this.els;
    const [a, b] = this.view();
    if (line < a) scroller.scrollTop = this.rowTop(line);
    else if (line >= b)
      scroller.scrollTop =
        2 * PAD_PX + this.rowTop(line + 1) - (scroller.clientHeight || FALLBACK_VIEW_PX);
  }

  /** Selects [start, end) of the whole text and shows its moving end. */
  select(start: number, end: number, backward = false): void {
    const sel = { start, end, backward };
    const lines = this.linesOf(sel);
    this.reveal(backward ? lines[0] : lines[1]);
    this.parked = null;
    const plan = planWindow(this.total, this.view(), lines, null);
    const [first, last] = plan.lines ?? lines;
    this.hold(first, last, sel, lines);
    this.draw();
  }

  /** The text area's text changed by typing, pasting, cutting or dropping. */
  onInput(): void {
    const next = this.els.area.value;
    const before = this.held;
    if (this.typing || !this.span || next === before) return;
    this.marks = shiftMarks(this.marks, this.span.start, before, next, (inside) =>
      marksAfterChange(before, next, inside),
    );
    this.replaceHeld(next);
  }

  private replaceHeld(next: string): void {
    const span = this.span!;
    const { area, scroller } = this.els;
    const added = countBreaks(next) - countBreaks(this.held);
    const before = this.held;
    const count = span.last - span.first + 1;
    this.text = this.head + next + this.tail;
    this.total += added;
    span.last += added;
    span.end = span.start + next.length;
    this.held = next;
    if (this.heights) {
      this.drawRows(before, next);
      this.heldLines = [span.first, span.last];
      scroller.scrollTop = this.measureRows(count, scroller.scrollTop);
    } else {
      area.style.height = `${(span.last - span.first + 1) * this.linePx}px`;
      if (area.scrollWidth > area.clientWidth) area.style.width = `${area.scrollWidth}px`;
    }
    this.emit(this.text);
    const caret = span.first + countBreaks(next, 0, area.selectionEnd);
    this.reveal(caret);
    this.place();
  }

  /** Keys the text area cannot answer alone: select all and the ends of the whole text, and the editor's own keys. */
  onKeyDown(event: EditorKey): void {
    if (MODIFIERS.has(event.key)) return;
    // A key acts where the selection is, as in any text area, even after scrolling away from it.
    if (this.parked) this.select(this.parked.start, this.parked.end, this.parked.backward);
    const command = (event.ctrlKey || event.metaKey) && !event.altKey;
    if (command && !event.shiftKey && event.key.toLowerCase() === "a") {
      event.preventDefault();
      this.select(0, this.text.length);
      return;
    }
    if (command && (event.key === "Home" || event.key === "End")) {
      event.preventDefault();
      const to = event.key === "Home" ? 0 : this.text.length;
      const sel = this.selection();
      const from = sel.backward ? sel.end : sel.start;
      if (event.shiftKey) this.select(Math.min(from, to), Math.max(from, to), to < from);
      else this.select(to, to);
      return;
    }
    const span = this.span;
    if (!span) return;
    const { area } = this.els;
    const inside = (m: number) => m >= span.start && m <= span.end;
    const { edit, marks } = typeKey(
      area.value,
      area.selectionStart,
      area.selectionEnd,
      event.key,
      this.marks.filter(inside).map((m) => m - span.start),
    );
    const delta = edit ? edit.text.length - area.value.length : 0;
    this.marks = [
      ...this.marks.filter((m) => m < span.start),
      ...marks.map((m) => m + span.start),
      ...this.marks.filter((m) => m > span.end).map((m) => m + delta),
    ];
    if (!edit) return;
    event.preventDefault();
    if (edit.text !== area.value) {
      // Through the browser's editing, as typing: one step of undo, and only the lines it changed
      // laid out again. Setting the value lays the whole window out and forgets the undo steps.
      this.typing = true;
      const typed = typeInto(area, edit);
      this.typing = false;
      if (!typed) area.value = edit.text;
    }
    area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
    if (area.value !== this.held) this.replaceHeld(area.value);
  }
}
