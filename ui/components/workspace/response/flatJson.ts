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

/** Set on the kind of a row whose value has a member name before it. */
export const HAS_NAME = 0x10;
const KIND_MASK = 0x0f;

/**
 * The rows of a body, kept small: a large body has millions of rows. Offsets are into the
 * body's UTF-8 bytes; a row keeps where its text starts and the rest is read again from the
 * bytes when the row is drawn (see rowText.ts).
 */
export interface FlatJson {
  /** The body as UTF-8, the text every offset points into. */
  readonly bytes: Uint8Array;
  readonly count: number;
  /** RowKind, with HAS_NAME added when the row starts with a member name. */
  readonly kind: Uint8Array;
  /** Nesting level; 16 bits unless the body nests deeper. */
  readonly depth: Uint16Array | Int32Array;
  /** Offset of the row's text: its member name's quote, else its value (a closing bracket). */
  readonly start: Int32Array;
  /** Opening row to its closing row and back; -1 for other rows. */
  readonly pair: Int32Array;
  /** Widest row in characters of indentation plus text, for the horizontal extent. */
  readonly widest: number;
}

/** The kind of a row, without its name flag. */
export function rowKind(tree: FlatJson, row: number): RowKind {
  return (tree.kind[row] & KIND_MASK) as RowKind;
}

class Tables {
  cap: number;
  count = 0;
  kind: Uint8Array;
  depth: Uint16Array | Int32Array;
  start: Int32Array;
  pair: Int32Array;

  /** `size` is the length of the body, to foresee its row count from the rows read so far. */
  constructor(
    cap: number,
    private readonly size: number,
  ) {
    this.cap = cap;
    this.kind = new Uint8Array(cap);
    this.depth = new Uint16Array(cap);
    this.start = new Int32Array(cap);
    this.pair = new Int32Array(cap);
  }

  /** New tables of `cap` rows holding the rows so far; the depth grows to 32 bits when asked. */
  resize(cap: number, wideDepth = this.depth instanceof Int32Array): void {
    const n = this.count;
    const kind = new Uint8Array(cap);
    kind.set(this.kind.subarray(0, n));
    const depth = wideDepth ? new Int32Array(cap) : new Uint16Array(cap);
    depth.set(this.depth.subarray(0, n));
    const start = new Int32Array(cap);
    start.set(this.start.subarray(0, n));
    const pair = new Int32Array(cap);
    pair.set(this.pair.subarray(0, n));
    this.kind = kind;
    this.depth = depth;
    this.start = start;
    this.pair = pair;
    this.cap = cap;
  }

  add(kind: number, depth: number, start: number): number {
    if (this.count === this.cap) {
      // Rows so far tell how many the rest of the body holds: grow once to that, not by doubling.
      const foreseen = Math.ceil(((this.count * this.size) / Math.max(1, start)) * 1.05);
      this.resize(Math.max(this.cap + (this.cap >> 2), foreseen));
    }
    if (depth > 0xffff && this.depth instanceof Uint16Array) this.resize(this.cap, true);
    const i = this.count++;
    this.kind[i] = kind;
    this.depth[i] = depth;
    this.start[i] = start;
    this.pair[i] = -1;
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

function isCont(c: number): boolean {
  return (c & 0xc0) === 0x80;
}

// Set when a string holds bytes that are not UTF-8: the body is then read from its decoded text.
let badUtf8 = false;

/** End of the UTF-8 character whose lead byte (0x80 or above) is at j, or -1. */
function utf8End(src: Uint8Array, j: number): number {
  const c = src[j];
  const d = src[j + 1];
  if (c >= 0xc2 && c <= 0xdf) return isCont(d) ? j + 2 : -1;
  if (c >= 0xe0 && c <= 0xef) {
    const ok =
      c === 0xe0 ? d >= 0xa0 && d <= 0xbf : c === 0xed ? d >= 0x80 && d <= 0x9f : isCont(d);
    return ok && isCont(src[j + 2]) ? j + 3 : -1;
  }
  if (c >= 0xf0 && c <= 0xf4) {
    const ok =
      c === 0xf0 ? d >= 0x90 && d <= 0xbf : c === 0xf4 ? d >= 0x80 && d <= 0x8f : isCont(d);
    return ok && isCont(src[j + 2]) && isCont(src[j + 3]) ? j + 4 : -1;
  }
  return -1;
}

/** End offset (after the closing quote) of the string token at i, or -1. */
export function scanString(src: Uint8Array, i: number): number {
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
    if (c >= 0x80) {
      const end = utf8End(src, j);
      if (end < 0) {
        badUtf8 = true;
        return -1;
      }
      j = end;
      continue;
    }
    j++;
  }
  return -1;
}

/** End offset of the number token at i, or -1. */
export function scanNumber(src: Uint8Array, i: number): number {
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

/** Offset past white space from i. */
export function skipWs(src: Uint8Array, i: number): number {
  const n = src.length;
  while (i < n && isWs(src[i])) i++;
  return i;
}

/** Offset after the colon and the white space around it that follow a member name, or -1. */
export function afterColon(src: Uint8Array, i: number): number {
  i = skipWs(src, i);
  if (src[i] !== 0x3a) return -1;
  return skipWs(src, i + 1);
}

/** End of the member name at i (its closing quote included), or -1; `nameEnd` is set to it. */
let nameEnd = -1;
function readName(src: Uint8Array, i: number): number {
  if (src[i] !== 0x22) return -1;
  nameEnd = scanString(src, i);
  return nameEnd < 0 ? -1 : afterColon(src, nameEnd);
}

interface Parsed {
  tables: Tables;
  widest: number;
}

/** Where a parse stands between two runs: at the start of a value, its member name read. */
interface ParseState {
  src: Uint8Array;
  collect: boolean;
  tables: Tables;
  openRow: number[];
  isObject: boolean[];
  depth: number;
  widest: number;
  i: number;
  ks: number;
  ke: number;
}

function startParse(src: Uint8Array, collect: boolean): ParseState {
  const n = src.length;
  return {
    src,
    collect,
    tables: new Tables(collect ? Math.max(16, Math.min(1 << 20, n >> 3)) : 16, n),
    openRow: [],
    isObject: [],
    depth: 0,
    widest: 0,
    i: skipWs(src, 0),
    ks: -1,
    ke: -1,
  };
}

const PAUSED = "paused";

/**
 * Reads the rows of `state.src` on from where the last run stopped: the tables, null when it is
 * not JSON, or PAUSED at the first value that starts at or after `stopAt`. The position and the
 * open containers live in locals and plain arrays: this loop runs once per token of bodies of
 * a hundred megabytes.
 */
function parseRows(state: ParseState, stopAt = Infinity): Parsed | null | typeof PAUSED {
  const { src, collect, openRow, isObject } = state;
  const n = src.length;
  const t = state.tables;
  let { depth, widest, i, ks, ke } = state;
  badUtf8 = false;

  for (;;) {
    if (i >= stopAt) {
      Object.assign(state, { depth, widest, i, ks, ke });
      return PAUSED;
    }
    const c = src[i];
    let kind: number;
    const vs = i;
    const first = ks < 0 ? vs : ks;
    const named = ks < 0 ? 0 : HAS_NAME;
    if (c === 0x7b || c === 0x5b) {
      const object = c === 0x7b;
      i = skipWs(src, i + 1);
      if (src[i] === (object ? 0x7d : 0x5d)) {
        i++;
        kind = object ? RowKind.EmptyObject : RowKind.EmptyArray;
      } else {
        const chars = depth * 3 + (ks < 0 ? 0 : ke - ks + 2) + 1;
        if (chars > widest) widest = chars;
        const open = collect
          ? t.add((object ? RowKind.OpenObject : RowKind.OpenArray) | named, depth, first)
          : 0;
        openRow.push(open);
        isObject.push(object);
        depth++;
        ks = -1;
        if (object) {
          ks = i;
          i = readName(src, i);
          if (i < 0) return null;
          ke = nameEnd;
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
    if (collect) t.add(kind | named, depth, first);

    // After a value: a separator, closing brackets, or the end of the text.
    for (;;) {
      i = skipWs(src, i);
      if (depth === 0) return i === n ? { tables: t, widest } : null;
      const top = depth - 1;
      const d = src[i];
      if (d === 0x2c) {
        i = skipWs(src, i + 1);
        ks = -1;
        if (isObject[top]) {
          ks = i;
          i = readName(src, i);
          if (i < 0) return null;
          ke = nameEnd;
        }
        break;
      }
      if (d !== (isObject[top] ? 0x7d : 0x5d)) return null;
      const open = openRow.pop()!;
      isObject.pop();
      depth--;
      if (depth * 3 + 1 > widest) widest = depth * 3 + 1;
      if (collect) {
        const close = t.add(RowKind.Close, depth, i);
        t.pair[open] = close;
        t.pair[close] = open;
      }
      i++;
    }
  }
}

function finish(parsed: Parsed | null, bytes: Uint8Array, collect: boolean): ParsedBytes {
  if (!parsed) return { tree: null, utf8: !badUtf8 };
  const t = parsed.tables;
  if (!collect) t.count = 0;
  // Drops the unused tail when it is worth a copy: the tables stay as long as the body is shown.
  else if (t.cap - t.count > t.count >> 4) t.resize(t.count);
  return {
    tree: {
      bytes,
      count: t.count,
      kind: t.kind.subarray(0, t.count),
      depth: t.depth.subarray(0, t.count),
      start: t.start.subarray(0, t.count),
      pair: t.pair.subarray(0, t.count),
      widest: parsed.widest,
    },
    utf8: true,
  };
}

/** The rows of a body given as UTF-8; `utf8` is false when a string held bytes that are not. */
export interface ParsedBytes {
  tree: FlatJson | null;
  utf8: boolean;
}

export function parseJsonBytes(bytes: Uint8Array, collect = true): ParsedBytes {
  const parsed = parseRows(startParse(bytes, collect));
  return finish(parsed === PAUSED ? null : parsed, bytes, collect);
}

/** Bytes past the filled part that a value read before a pause may still need. */
const PAUSE_MARGIN = 1 << 20;

/**
 * Parses a body while it arrives into `bytes` (zero past the part filled so far): `fed(filled)`
 * reads on up to a little before the end of what has come, `done()` reads the rest. A value
 * that reached past what had come reads as not JSON, and the body is then read again whole.
 */
export function parseWhileArriving(
  bytes: Uint8Array,
  margin = PAUSE_MARGIN,
): {
  fed: (filled: number) => void;
  done: () => ParsedBytes;
} {
  const state = startParse(bytes, true);
  let failed = false;
  return {
    fed(filled) {
      if (failed || filled - margin <= state.i) return;
      // Only a pause keeps the reading: anything else read into what had not come yet.
      failed = parseRows(state, filled - margin) !== PAUSED;
    },
    done() {
      const parsed = failed ? PAUSED : parseRows(state);
      return parsed === PAUSED ? parseJsonBytes(bytes) : finish(parsed, bytes, true);
    },
  };
}

/**
 * Parses `text` as one JSON value with white space around it. Returns the row tables, or null
 * when the text is not JSON. With `collect` false it only validates (rows are not kept), which
 * is what the body editor needs.
 */
export function parseFlatJson(text: string, collect = true): FlatJson | null {
  return parseJsonBytes(new TextEncoder().encode(text), collect).tree;
}

/** True when the whole text is one JSON value, white space allowed around it. */
export function isValidJson(text: string): boolean {
  return parseFlatJson(text, false) !== null;
}
