// Every place a text occurs in a body, found a piece at a time so the page keeps answering
// while a large body is searched.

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
function* scan(text: string, query: string, options: FindOptions): Generator<number> {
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

/** All match offsets at once. */
export function findAll(text: string, query: string, options: FindOptions): number[] {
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
  text: string,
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
