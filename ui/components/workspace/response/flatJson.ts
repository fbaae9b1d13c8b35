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

/** End offset (after the closing quote) of the string token at i, or -1. */
function scanString(src: string, i: number): number {
  const n = src.length;
  let j = i + 1;
  while (j < n) {
    const c = src.charCodeAt(j);
    if (c === 0x22) return j + 1;
    if (c < 0x20) return -1;
    if (c === 0x5c) {
      const d = src.charCodeAt(j + 1);
      if (d === 0x75) {
        if (
          !isHex(src.charCodeAt(j + 2)) ||
          !isHex(src.charCodeAt(j + 3)) ||
          !isHex(src.charCodeAt(j + 4)) ||
          !isHex(src.charCodeAt(j + 5))
        )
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
    j++;
  }
  return -1;
}

function isDigit(c: number): boolean {
  return c >= 0x30 && c <= 0x39;
}

/** End offset of the number token at i, or -1. */
function scanNumber(src: string, i: number): number {
  let j = i;
  if (src.charCodeAt(j) === 0x2d) j++;
  const first = src.charCodeAt(j);
  if (first === 0x30) j++;
  else if (first >= 0x31 && first <= 0x39) {
    j++;
    while (isDigit(src.charCodeAt(j))) j++;
  } else return -1;
  if (src.charCodeAt(j) === 0x2e) {
    j++;
    if (!isDigit(src.charCodeAt(j))) return -1;
    while (isDigit(src.charCodeAt(j))) j++;
  }
  const e = src.charCodeAt(j);
  if (e === 0x65 || e === 0x45) {
    j++;
    const sign = src.charCodeAt(j);
    if (sign === 0x2b || sign === 0x2d) j++;
    if (!isDigit(src.charCodeAt(j))) return -1;
    while (isDigit(src.charCodeAt(j))) j++;
  }
  return j;
}

interface Frame {
  open: number;
  isObject: boolean;
  lastChild: number;
}

/**
 * Parses `src` as one JSON value with white space around it. Returns the row
 * tables, or null when the text is not JSON. With `collect` false it only
 * validates (rows are not kept), which is what the body editor needs.
 */
export function parseFlatJson(src: string, collect = true): FlatJson | null {
  const n = src.length;
  const t = new Tables(collect ? Math.max(16, Math.min(1 << 20, n >> 3)) : 16);
  const stack: Frame[] = [];
  let widest = 0;
  let i = 0;
  let ks = -1;
  let ke = -1;

  const skip = () => {
    while (i < n && isWs(src.charCodeAt(i))) i++;
  };
  // Before each value: inside an object its member name and colon, elsewhere nothing.
  const readMemberName = (inObject: boolean): boolean => {
    ks = -1;
    ke = -1;
    if (!inObject) return true;
    if (src.charCodeAt(i) !== 0x22) return false;
    ks = i;
    ke = scanString(src, i);
    if (ke < 0) return false;
    i = ke;
    skip();
    if (src.charCodeAt(i) !== 0x3a) return false;
    i++;
    skip();
    return true;
  };
  const emit = (kind: RowKind, vs: number, ve: number): number => {
    const depth = stack.length;
    const chars = depth * 3 + (ks < 0 ? 0 : ke - ks + 2) + (ve - vs);
    if (chars > widest) widest = chars;
    if (!collect) {
      t.count = 0;
      return 0;
    }
    return t.add(kind, depth, ks, ke, vs, ve);
  };

  skip();
  for (;;) {
    // A value starts at i.
    let row: number;
    const c = src.charCodeAt(i);
    if (c === 0x7b || c === 0x5b) {
      const isObject = c === 0x7b;
      const start = i;
      i++;
      skip();
      if (src.charCodeAt(i) === (isObject ? 0x7d : 0x5d)) {
        i++;
        row = emit(isObject ? RowKind.EmptyObject : RowKind.EmptyArray, start, i);
      } else {
        const open = emit(isObject ? RowKind.OpenObject : RowKind.OpenArray, start, start + 1);
        stack.push({ open, isObject, lastChild: -1 });
        if (!readMemberName(isObject)) return null;
        continue;
      }
    } else if (c === 0x22) {
      const end = scanString(src, i);
      if (end < 0) return null;
      row = emit(RowKind.String, i, end);
      i = end;
    } else if (c === 0x74 && src.startsWith("true", i)) {
      row = emit(RowKind.True, i, i + 4);
      i += 4;
    } else if (c === 0x66 && src.startsWith("false", i)) {
      row = emit(RowKind.False, i, i + 5);
      i += 5;
    } else if (c === 0x6e && src.startsWith("null", i)) {
      row = emit(RowKind.Null, i, i + 4);
      i += 4;
    } else {
      const end = scanNumber(src, i);
      if (end < 0) return null;
      row = emit(RowKind.Number, i, end);
      i = end;
    }

    // After a value: a separator, closing brackets, or the end of the text.
    for (;;) {
      skip();
      const top = stack[stack.length - 1];
      if (top === undefined) return i === n ? finish(t, src, widest, collect) : null;
      if (collect) {
        t.size[top.open]++;
        if (top.lastChild >= 0) t.last[top.lastChild] = 0;
      }
      top.lastChild = row;
      const d = src.charCodeAt(i);
      if (d === 0x2c) {
        i++;
        skip();
        if (!readMemberName(top.isObject)) return null;
        break;
      }
      if (d !== (top.isObject ? 0x7d : 0x5d)) return null;
      stack.pop();
      ks = -1;
      ke = -1;
      const close = emit(RowKind.Close, i, i + 1);
      i++;
      if (collect) {
        t.pair[top.open] = close;
        t.pair[close] = top.open;
      }
      row = top.open;
    }
  }
}

function finish(t: Tables, src: string, widest: number, collect: boolean): FlatJson {
  if (collect) t.trim();
  return {
    source: src,
    count: collect ? t.count : 0,
    kind: t.kind,
    depth: t.depth,
    keyStart: t.keyStart,
    keyEnd: t.keyEnd,
    valStart: t.valStart,
    valEnd: t.valEnd,
    pair: t.pair,
    size: t.size,
    last: t.last,
    widest,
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
