// A JSON text parsed once into flat row tables, without recursion and without
// building objects: rows are what the response tree draws, in document order.
// Each non-empty object or array gives an opening row and, after its children, a
// closing row; every other value (empty containers included) gives one row.
// Members keep their order in the text; tokens stay as offsets into the source.

export const RowKind = {
  String: 0,
  Number: 1,
  True: 2,
  False: 3,
  Null: 4,
  EmptyObject: 5,
  EmptyArray: 6,
  OpenObject: 7,
  OpenArray: 8,
  Close: 9,
} as const;
export type RowKind = (typeof RowKind)[keyof typeof RowKind];

export interface FlatJson {
  readonly source: string;
  readonly count: number;
  readonly kind: Uint8Array;
  readonly depth: Int32Array;
  /** Offset of the member name's opening quote, or -1 for values without a name. */
  readonly keyStart: Int32Array;
  readonly keyEnd: Int32Array;
  /** Token of a scalar row. */
  readonly valStart: Int32Array;
  readonly valEnd: Int32Array;
  /** Opening row to its closing row and back. */
  readonly pair: Int32Array;
  /** Number of children of an opening row. */
  readonly size: Int32Array;
  /** 1 when the value is the last one of its parent (kept on its first row). */
  readonly last: Uint8Array;
  /** Widest row in characters of indentation plus text, for the horizontal extent. */
  readonly widest: number;
}

class Tables {
  cap: number;
  count = 0;
  kind: Uint8Array;
  depth: Int32Array;
  keyStart: Int32Array;
  keyEnd: Int32Array;
  valStart: Int32Array;
  valEnd: Int32Array;
  pair: Int32Array;
  size: Int32Array;
  last: Uint8Array;

  constructor(cap: number) {
    this.cap = cap;
    this.kind = new Uint8Array(cap);
    this.depth = new Int32Array(cap);
    this.keyStart = new Int32Array(cap);
    this.keyEnd = new Int32Array(cap);
    this.valStart = new Int32Array(cap);
    this.valEnd = new Int32Array(cap);
    this.pair = new Int32Array(cap);
    this.size = new Int32Array(cap);
    this.last = new Uint8Array(cap);
  }

  private grow(): void {
    const cap = this.cap * 2;
    const g8 = (a: Uint8Array) => {
      const b = new Uint8Array(cap);
      b.set(a);
      return b;
    };
    const g32 = (a: Int32Array) => {
      const b = new Int32Array(cap);
      b.set(a);
      return b;
    };
    this.kind = g8(this.kind);
    this.last = g8(this.last);
    this.depth = g32(this.depth);
    this.keyStart = g32(this.keyStart);
    this.keyEnd = g32(this.keyEnd);
    this.valStart = g32(this.valStart);
    this.valEnd = g32(this.valEnd);
    this.pair = g32(this.pair);
    this.size = g32(this.size);
    this.cap = cap;
  }

  /**
   * Drops the unused tail the doubling left, when it is worth a copy: a large body's tables
   * are handed to the page and kept as long as the response is shown.
   */
  trim(): void {
    if (this.cap - this.count <= this.count >> 3) return;
    const n = this.count;
    this.kind = this.kind.slice(0, n);
    this.last = this.last.slice(0, n);
    this.depth = this.depth.slice(0, n);
    this.keyStart = this.keyStart.slice(0, n);
    this.keyEnd = this.keyEnd.slice(0, n);
    this.valStart = this.valStart.slice(0, n);
    this.valEnd = this.valEnd.slice(0, n);
    this.pair = this.pair.slice(0, n);
    this.size = this.size.slice(0, n);
    this.cap = n;
  }

  add(kind: RowKind, depth: number, ks: number, ke: number, vs: number, ve: number): number {
    if (this.count === this.cap) this.grow();
    const i = this.count++;
    this.kind[i] = kind;
    this.depth[i] = depth;
    this.keyStart[i] = ks;
    this.keyEnd[i] = ke;
    this.valStart[i] = vs;
    this.valEnd[i] = ve;
    this.pair[i] = -1;
    this.size[i] = 0;
    this.last[i] = 1;
    return i;
  }
}

function isWs(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

function isHex(c: number): boolean {
  return (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
}

function isDigit(c: number): boolean {
  return c >= 0x30 && c <= 0x39;
}

// The text is scanned as UTF-8 bytes: indexing a byte array is much quicker than reading a
// large string a character at a time, most of all in the desktop's engine. Set when a string
// holds a byte past ASCII, so offsets must be turned into string positions afterwards.
let sawWide = false;

/** End offset (after the closing quote) of the string token at i, or -1. */
function scanString(src: Uint8Array, i: number): number {
  const n = src.length;
  let j = i + 1;
  while (j < n) {
    const c = src[j];
    if (c === 0x22) return j + 1;
    if (c < 0x20) return -1;
    if (c === 0x5c) {
      const d = src[j + 1];
      if (d === 0x75) {
        if (!isHex(src[j + 2]) || !isHex(src[j + 3]) || !isHex(src[j + 4]) || !isHex(src[j + 5]))
          return -1;
        j += 6;
        continue;
      }
      if (
        d === 0x22 ||
        d === 0x5c ||
        d === 0x2f ||
        d === 0x62 ||
        d === 0x66 ||
        d === 0x6e ||
        d === 0x72 ||
        d === 0x74
      ) {
        j += 2;
        continue;
      }
      return -1;
    }
    if (c >= 0x80) sawWide = true;
    j++;
  }
  return -1;
}

/** End offset of the number token at i, or -1. */
function scanNumber(src: Uint8Array, i: number): number {
  let j = i;
  if (src[j] === 0x2d) j++;
  const first = src[j];
  if (first === 0x30) j++;
  else if (first >= 0x31 && first <= 0x39) {
    j++;
    while (isDigit(src[j])) j++;
  } else return -1;
  if (src[j] === 0x2e) {
    j++;
    if (!isDigit(src[j])) return -1;
    while (isDigit(src[j])) j++;
  }
  const e = src[j];
  if (e === 0x65 || e === 0x45) {
    j++;
    const sign = src[j];
    if (sign === 0x2b || sign === 0x2d) j++;
    if (!isDigit(src[j])) return -1;
    while (isDigit(src[j])) j++;
  }
  return j;
}

/** End of a literal such as "true" at i, or -1. */
function scanWord(src: Uint8Array, i: number, word: readonly number[]): number {
  for (let k = 1; k < word.length; k++) if (src[i + k] !== word[k]) return -1;
  return i + word.length;
}

const TRUE = [0x74, 0x72, 0x75, 0x65];
const FALSE = [0x66, 0x61, 0x6c, 0x73, 0x65];
const NULL = [0x6e, 0x75, 0x6c, 0x6c];

/** Offset after the colon and the white space around it that follow a member name, or -1. */
function afterColon(src: Uint8Array, i: number): number {
  const n = src.length;
  while (i < n && isWs(src[i])) i++;
  if (src[i] !== 0x3a) return -1;
  i++;
  while (i < n && isWs(src[i])) i++;
  return i;
}

interface Parsed {
  tables: Tables;
  widest: number;
  wide: boolean;
}

/**
 * The row tables of `src` with byte offsets, or null when it is not JSON. The position and the
 * open containers live in locals and plain arrays: this loop runs once per token of bodies of
 * a hundred megabytes.
 */
function parseRows(src: Uint8Array, collect: boolean): Parsed | null {
  const n = src.length;
  const t = new Tables(collect ? Math.max(16, Math.min(1 << 20, n >> 3)) : 16);
  const openRow: number[] = [];
  const isObject: boolean[] = [];
  const lastChild: number[] = [];
  let depth = 0;
  let widest = 0;
  let i = 0;
  let ks = -1;
  let ke = -1;
  sawWide = false;

  while (i < n && isWs(src[i])) i++;
  for (;;) {
    // A value starts at i, its member name (if any) at ks..ke.
    const c = src[i];
    let kind: RowKind;
    const vs = i;
    if (c === 0x7b || c === 0x5b) {
      const object = c === 0x7b;
      i++;
      while (i < n && isWs(src[i])) i++;
      if (src[i] === (object ? 0x7d : 0x5d)) {
        i++;
        kind = object ? RowKind.EmptyObject : RowKind.EmptyArray;
      } else {
        const chars = depth * 3 + (ks < 0 ? 0 : ke - ks + 2) + 1;
        if (chars > widest) widest = chars;
        const open = collect
          ? t.add(object ? RowKind.OpenObject : RowKind.OpenArray, depth, ks, ke, vs, vs + 1)
          : 0;
        openRow.push(open);
        isObject.push(object);
        lastChild.push(-1);
        depth++;
        ks = -1;
        ke = -1;
        if (object) {
          if (src[i] !== 0x22) return null;
          ks = i;
          ke = scanString(src, i);
          if (ke < 0) return null;
          i = afterColon(src, ke);
          if (i < 0) return null;
        }
        continue;
      }
    } else if (c === 0x22) {
      i = scanString(src, i);
      kind = RowKind.String;
    } else if (c === 0x74) {
      i = scanWord(src, i, TRUE);
      kind = RowKind.True;
    } else if (c === 0x66) {
      i = scanWord(src, i, FALSE);
      kind = RowKind.False;
    } else if (c === 0x6e) {
      i = scanWord(src, i, NULL);
      kind = RowKind.Null;
    } else {
      i = scanNumber(src, i);
      kind = RowKind.Number;
    }
    if (i < 0) return null;
    const chars = depth * 3 + (ks < 0 ? 0 : ke - ks + 2) + (i - vs);
    if (chars > widest) widest = chars;
    let row = collect ? t.add(kind, depth, ks, ke, vs, i) : 0;

    // After a value: a separator, closing brackets, or the end of the text.
    for (;;) {
      while (i < n && isWs(src[i])) i++;
      if (depth === 0) return i === n ? { tables: t, widest, wide: sawWide } : null;
      const top = depth - 1;
      if (collect) {
        t.size[openRow[top]]++;
        if (lastChild[top] >= 0) t.last[lastChild[top]] = 0;
      }
      lastChild[top] = row;
      const d = src[i];
      if (d === 0x2c) {
        i++;
        while (i < n && isWs(src[i])) i++;
        ks = -1;
        ke = -1;
        if (isObject[top]) {
          if (src[i] !== 0x22) return null;
          ks = i;
          ke = scanString(src, i);
          if (ke < 0) return null;
          i = afterColon(src, ke);
          if (i < 0) return null;
        }
        break;
      }
      if (d !== (isObject[top] ? 0x7d : 0x5d)) return null;
      const open = openRow.pop()!;
      isObject.pop();
      lastChild.pop();
      depth--;
      if (depth * 3 + 1 > widest) widest = depth * 3 + 1;
      if (collect) {
        const close = t.add(RowKind.Close, depth, -1, -1, i, i + 1);
        t.pair[open] = close;
        t.pair[close] = open;
      }
      i++;
      row = open;
    }
  }
}

/** Turns ascending byte offsets of valid UTF-8 into the string's positions, in place. */
function toStringOffsets(bytes: Uint8Array, offsets: Int32Array, count: number): void {
  let b = 0;
  let u = 0;
  for (let r = 0; r < count; r++) {
    const target = offsets[r];
    if (target < 0) continue;
    while (b < target) {
      const c = bytes[b++];
      // A lead byte starts a character; four-byte ones take two string positions.
      if ((c & 0xc0) !== 0x80) u += c >= 0xf0 ? 2 : 1;
    }
    offsets[r] = u;
  }
}

/**
 * Parses `text` as one JSON value with white space around it. Returns the row tables, or null
 * when the text is not JSON. With `collect` false it only validates (rows are not kept), which
 * is what the body editor needs. `bytes`, when the caller has them, are the text's UTF-8.
 */
export function parseFlatJson(text: string, collect = true, bytes?: Uint8Array): FlatJson | null {
  const src = bytes ?? new TextEncoder().encode(text);
  const parsed = parseRows(src, collect);
  if (!parsed) return null;
  const t = parsed.tables;
  if (!collect) t.count = 0;
  else {
    t.trim();
    if (parsed.wide) {
      for (const table of [t.keyStart, t.keyEnd, t.valStart, t.valEnd])
        toStringOffsets(src, table, t.count);
    }
  }
  return {
    source: text,
    count: t.count,
    kind: t.kind,
    depth: t.depth,
    keyStart: t.keyStart,
    keyEnd: t.keyEnd,
    valStart: t.valStart,
    valEnd: t.valEnd,
    pair: t.pair,
    size: t.size,
    last: t.last,
    widest: parsed.widest,
  };
}

/** True when the whole text is one JSON value, white space allowed around it. */
export function isValidJson(text: string): boolean {
  return parseFlatJson(text, false) !== null;
}

/** The text of a string token, escapes resolved. */
export function decodeString(src: string, start: number, end: number): string {
  const inner = src.slice(start + 1, end - 1);
  return inner.indexOf("\\") < 0 ? inner : (JSON.parse(src.slice(start, end)) as string);
}
