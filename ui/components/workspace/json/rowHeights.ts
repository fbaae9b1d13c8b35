// Wrapped lines have no fixed height, so the windowed editor keeps one per line: estimated from
// the line's length and the columns that fit, then replaced by the height the browser drew once
// the line has been in the window. Tops are prefix sums, rebuilt only from the first change.

/** Screen rows a line of `length` characters takes when `columns` characters fit in a row. */
export function estimateRows(length: number, columns: number): number {
  if (length <= 0) return 1;
  return Math.max(1, Math.ceil(length / Math.max(1, columns)));
}

/** The estimated height of each line of `text`, in pixels. */
export function estimateHeights(text: string, columns: number, rowPx: number): number[] {
  const heights: number[] = [];
  let start = 0;
  for (;;) {
    const next = text.indexOf("\n", start);
    const end = next < 0 ? text.length : next;
    heights.push(estimateRows(end - start, columns) * rowPx);
    if (next < 0) return heights;
    start = next + 1;
  }
}

export class RowHeights {
  private heights: number[];
  /** tops[i] is where line i starts; valid below `clean`. */
  private tops: Float64Array = new Float64Array(1);
  private clean = 0;

  constructor(heights: number[]) {
    this.heights = heights.length ? heights : [0];
  }

  get count(): number {
    return this.heights.length;
  }

  height(line: number): number {
    return this.heights[line];
  }

  private build(upTo: number): void {
    if (upTo < this.clean) return;
    const n = this.heights.length;
    if (this.tops.length < n + 1) {
      const grown = new Float64Array(Math.max(n + 1, this.tops.length * 2));
      grown.set(this.tops.subarray(0, this.clean + 1));
      this.tops = grown;
    }
    for (let i = this.clean; i < Math.min(upTo, n); i++)
      this.tops[i + 1] = this.tops[i] + this.heights[i];
    this.clean = Math.min(upTo, n);
  }

  /** Where `line` starts; past the last line, the bottom of the text. */
  top(line: number): number {
    const at = Math.max(0, Math.min(line, this.heights.length));
    this.build(at);
    return this.tops[at];
  }

  total(): number {
    return this.top(this.heights.length);
  }

  /** The line drawn at `y` (clamped to the text's lines). */
  lineAt(y: number): number {
    const n = this.heights.length;
    this.build(n);
    let [lo, hi] = [0, n - 1];
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (this.tops[mid] <= y) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  /** Replaces `removed` lines from `first` by lines of the given heights. */
  splice(first: number, removed: number, heights: readonly number[]): void {
    const same = heights.length === removed;
    if (same && heights.every((h, i) => this.heights[first + i] === h)) return;
    // Not splice(...heights): a select-all window holds every line, past the arguments' limit.
    this.heights = this.heights
      .slice(0, first)
      .concat(heights, this.heights.slice(first + removed));
    if (!this.heights.length) this.heights.push(0);
    this.clean = Math.min(this.clean, first);
  }
}
