import { t } from "../../i18n";
// A command line split into words as a POSIX shell does it (no expansion), and words quoted so a
// shell gives them back byte for byte.

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

const SIMPLE_ESCAPES: Record<string, number> = {
  a: 7,
  b: 8,
  e: 27,
  E: 27,
  f: 12,
  n: 10,
  r: 13,
  t: 9,
  v: 11,
  "\\": 92,
  "'": 39,
  '"': 34,
  "?": 63,
};

/** The body of $'...' from `start` (after the opening quote) to its closing quote. */
function ansiC(text: string, start: number): { value: string; end: number } | null {
  const bytes: number[] = [];
  let i = start;
  const hexRun = (from: number, most: number) => {
    let j = from;
    while (j < from + most && /[0-9A-Fa-f]/.test(text[j] ?? "")) j++;
    return j;
  };
  while (i < text.length) {
    const c = text[i];
    if (c === "'") return { value: fromUtf8.decode(new Uint8Array(bytes)), end: i + 1 };
    if (c !== "\\") {
      const cp = text.codePointAt(i)!;
      const ch = String.fromCodePoint(cp);
      bytes.push(...utf8.encode(ch));
      i += ch.length;
      continue;
    }
    const e = text[i + 1] ?? "";
    if (e in SIMPLE_ESCAPES) {
      bytes.push(SIMPLE_ESCAPES[e]);
      i += 2;
    } else if (e === "x") {
      const end = hexRun(i + 2, 2);
      if (end === i + 2) bytes.push(92, 120);
      else bytes.push(parseInt(text.slice(i + 2, end), 16));
      i = end;
    } else if (e === "u" || e === "U") {
      const end = hexRun(i + 2, e === "u" ? 4 : 8);
      const cp = parseInt(text.slice(i + 2, end), 16);
      if (end === i + 2 || cp > 0x10ffff) bytes.push(92, e.charCodeAt(0));
      else bytes.push(...utf8.encode(String.fromCodePoint(cp)));
      i = end;
    } else if (/[0-7]/.test(e)) {
      let end = i + 1;
      while (end < i + 4 && /[0-7]/.test(text[end] ?? "")) end++;
      bytes.push(parseInt(text.slice(i + 1, end), 8) & 0xff);
      i = end;
    } else if (e === "c" && i + 2 < text.length) {
      bytes.push(text.charCodeAt(i + 2) & 0x1f);
      i += 3;
    } else {
      bytes.push(92);
      i += 1;
    }
  }
  return null;
}

export type Words = { words: string[] } | { error: string };

/**
 * The words of a command line: blanks and line breaks separate them; backslash-newline is a
 * continuation; '...', "..." (with \ before $ ` " \ and newline), $'...' (C escapes) and $"..."
 * quote. Nothing is expanded. An open quote is an error.
 */
export function splitWords(text: string): Words {
  const words: string[] = [];
  let word = "";
  let inWord = false;
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (c === "\\") {
      if (text[i + 1] === "\n") i += 2;
      else if (text[i + 1] === "\r" && text[i + 2] === "\n") i += 3;
      else if (i + 1 < text.length) {
        word += text[i + 1];
        inWord = true;
        i += 2;
      } else i += 1;
      continue;
    }
    if (c === " " || c === "\t" || c === "\n" || c === "\r") {
      if (inWord) words.push(word);
      word = "";
      inWord = false;
      i += 1;
      continue;
    }
    inWord = true;
    if (c === "'") {
      const end = text.indexOf("'", i + 1);
      if (end < 0) return { error: t("sidebar.curl.unclosedSingle") };
      word += text.slice(i + 1, end);
      i = end + 1;
    } else if (c === "$" && text[i + 1] === "'") {
      const quoted = ansiC(text, i + 2);
      if (!quoted) return { error: t("sidebar.curl.unclosedDollar") };
      word += quoted.value;
      i = quoted.end;
    } else if (c === '"' || (c === "$" && text[i + 1] === '"')) {
      let j = c === "$" ? i + 2 : i + 1;
      for (;;) {
        if (j >= text.length) return { error: t("sidebar.curl.unclosedDouble") };
        const d = text[j];
        if (d === '"') break;
        if (d === "\\" && j + 1 < text.length && '$`"\\\n'.includes(text[j + 1])) {
          if (text[j + 1] !== "\n") word += text[j + 1];
          j += 2;
        } else {
          word += d;
          j += 1;
        }
      }
      i = j + 1;
    } else {
      word += c;
      i += 1;
    }
  }
  if (inWord) words.push(word);
  return { words };
}

const BARE = /^[A-Za-z0-9_\-.,:/@%+=]+$/;
// Bytes a terminal or a shell would not keep as they are inside '...'.
const CONTROL = /\p{Cc}/u;

/**
 * One word for a POSIX shell: bare when nothing in it is special, else in single quotes, or in
 * $'...' when it holds control characters (a line break, a tab, an escape), so a pasted command
 * is still one line per word. NUL cannot be passed in a word at all and is refused by callers.
 */
export function shellQuote(word: string): string {
  if (BARE.test(word)) return word;
  if (!CONTROL.test(word)) return `'${word.replace(/'/g, `'\\''`)}'`;
  let out = "$'";
  for (const ch of word) {
    const code = ch.charCodeAt(0);
    if (ch === "\\" || ch === "'") out += `\\${ch}`;
    else if (ch.length === 1 && (code < 0x20 || code === 0x7f)) {
      out += `\\x${code.toString(16).padStart(2, "0")}`;
    } else out += ch;
  }
  return `${out}'`;
}
