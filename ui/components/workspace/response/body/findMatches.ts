// Every place a text occurs in a body, found a piece at a time so the page keeps answering
// while a large body is searched. A body kept as UTF-8 bytes is searched as bytes, and its
// matches are byte offsets.

export interface FindOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
}

/** Past this many matches the count reads "10000+". */
export const MAX_MATCHES = 10_000;
const SLICE_MS = 8;
const CHUNK = 256 * 1024;
const TICK = -1;

function isWordChar(code: number): boolean {
  return (
    (code >= 48 && code <= 57) ||
    (code >= 65 && code <= 90) ||
    (code >= 97 && code <= 122) ||
    code === 95
  );
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** Match offsets in order, with TICK after each chunk so the caller may pause. */
function* scanText(text: string, query: string, options: FindOptions): Generator<number> {
  const re = new RegExp(escapeRegExp(query), options.caseSensitive ? "g" : "gi");
  const overlap = query.length - 1;
  for (let start = 0; start < text.length; start += CHUNK) {
    const piece = text.slice(start, Math.min(text.length, start + CHUNK + overlap));
    re.lastIndex = 0;
    for (let m = re.exec(piece); m && m.index < CHUNK; m = re.exec(piece)) {
      const at = start + m.index;
      re.lastIndex = m.index + 1;
      if (
        options.wholeWord &&
        (isWordChar(text.charCodeAt(at - 1)) || isWordChar(text.charCodeAt(at + m[0].length)))
      ) {
        continue;
      }
      yield at;
    }
    yield TICK;
  }
}

/** The UTF-8 forms each character of the query may take: itself, and its other cases. */
function byteForms(query: string, caseSensitive: boolean): Uint8Array[][] {
  const encoder = new TextEncoder();
  return Array.from(query, (ch) => {
    const forms = caseSensitive ? [ch] : [...new Set([ch, ch.toLowerCase(), ch.toUpperCase()])];
    return forms.map((form) => encoder.encode(form));
  });
}

/** End of the match of `forms` at byte i, or -1. */
function matchAt(bytes: Uint8Array, i: number, forms: Uint8Array[][]): number {
  let at = i;
  next: for (const choices of forms) {
    for (const form of choices) {
      let k = 0;
      while (k < form.length && bytes[at + k] === form[k]) k++;
      if (k === form.length) {
        at += k;
        continue next;
      }
    }
    return -1;
  }
  return at;
}

function* scanBytes(bytes: Uint8Array, query: string, options: FindOptions): Generator<number> {
  const forms = byteForms(query, options.caseSensitive);
  // Each byte a match can open with, and where it next occurs: the platform's own search
  // finds those far quicker than a loop over every byte.
  const opens = [...new Set(forms[0].map((form) => form[0]))];
  const next = opens.map(() => -1);
  let i = 0;
  for (let start = 0; start < bytes.length; start += CHUNK) {
    const end = Math.min(bytes.length, start + CHUNK);
    for (;;) {
      let at = Infinity;
      for (let k = 0; k < opens.length; k++) {
        if (next[k] !== Infinity && next[k] < i) {
          const found = bytes.indexOf(opens[k], i);
          next[k] = found < 0 ? Infinity : found;
        }
        if (next[k] < at) at = next[k];
      }
      if (at >= end) break;
      i = at + 1;
      const stop = matchAt(bytes, at, forms);
      if (stop < 0) continue;
      if (options.wholeWord && (isWordChar(bytes[at - 1]) || isWordChar(bytes[stop]))) continue;
      yield at;
    }
    yield TICK;
  }
}

function scan(source: string | Uint8Array, query: string, options: FindOptions) {
  return typeof source === "string"
    ? scanText(source, query, options)
    : scanBytes(source, query, options);
}

/** All match offsets at once. */
export function findAll(text: string | Uint8Array, query: string, options: FindOptions): number[] {
  const out: number[] = [];
  if (!query) return out;
  for (const at of scan(text, query, options)) {
    if (at === TICK) continue;
    out.push(at);
    if (out.length >= MAX_MATCHES) break;
  }
  return out;
}

/** The same search, a few milliseconds at a time; `done` is not called once `signal` aborts. */
export function findAllSliced(
  text: string | Uint8Array,
  query: string,
  options: FindOptions,
  signal: AbortSignal,
  done: (offsets: number[]) => void,
): void {
  const out: number[] = [];
  if (!query) {
    done(out);
    return;
  }
  const it = scan(text, query, options);
  const step = () => {
    if (signal.aborted) return;
    const until = performance.now() + SLICE_MS;
    for (;;) {
      const next = it.next();
      if (next.done || out.length >= MAX_MATCHES) {
        done(out);
        return;
      }
      if (next.value !== TICK) out.push(next.value);
      else if (performance.now() > until) break;
    }
    setTimeout(step, 0);
  };
  step();
}
