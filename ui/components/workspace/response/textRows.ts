// Long text cut into screen rows of a fixed number of columns, found without
// laying the whole text out: line starts are read once, rows per line summed.

export interface TextLines {
  starts: Int32Array; // offset of each line
  ends: Int32Array; // end of each line, line break excluded
}

export function splitLines(text: string): TextLines {
  const starts: number[] = [0];
  for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
  const s = Int32Array.from(starts);
  const e = new Int32Array(s.length);
  for (let i = 0; i < s.length; i++) e[i] = i + 1 < s.length ? s[i + 1] - 1 : text.length;
  return { starts: s, ends: e };
}

/** prefix[i] = screen rows before line i; prefix[lines] = all rows. */
export function rowPrefix(lines: TextLines, cols: number): Int32Array {
  const n = lines.starts.length;
  const prefix = new Int32Array(n + 1);
  for (let i = 0; i < n; i++) {
    const len = lines.ends[i] - lines.starts[i];
    prefix[i + 1] = prefix[i] + Math.max(1, Math.ceil(len / cols));
  }
  return prefix;
}

/** [start, end) of screen row r. */
export function rowSpan(
  lines: TextLines,
  prefix: Int32Array,
  cols: number,
  r: number,
): [number, number] {
  let lo = 0;
  let hi = lines.starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (prefix[mid] <= r) lo = mid;
    else hi = mid - 1;
  }
  const start = lines.starts[lo] + (r - prefix[lo]) * cols;
  return [start, Math.min(start + cols, lines.ends[lo])];
}

/** The screen row that holds character `offset`. */
export function rowOfOffset(
  lines: TextLines,
  prefix: Int32Array,
  cols: number,
  offset: number,
): number {
  let lo = 0;
  let hi = lines.starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (lines.starts[mid] <= offset) lo = mid;
    else hi = mid - 1;
  }
  return prefix[lo] + Math.floor(Math.max(0, offset - lines.starts[lo]) / cols);
}
