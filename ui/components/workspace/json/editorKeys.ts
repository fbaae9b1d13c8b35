// Key handling of the JSON editor: indentation, line indentation and bracket pairs.
export const INDENT = "    ";

export interface EditResult {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

const PARTNERS: Readonly<Record<string, string>> = { "{": "}", "[": "]", '"': '"' };

function lineStart(text: string, pos: number): number {
  return pos === 0 ? 0 : text.lastIndexOf("\n", pos - 1) + 1;
}

function caret(text: string, at: number): EditResult {
  return { text, selectionStart: at, selectionEnd: at };
}

function indentBlock(text: string, s: number, e: number): EditResult {
  const start = lineStart(text, s);
  const lineBreak = text.indexOf("\n", e);
  const end = lineBreak < 0 ? text.length : lineBreak;
  const block = text
    .slice(start, end)
    .split("\n")
    .map((line) => INDENT + line)
    .join("\n");
  return {
    text: text.slice(0, start) + block + text.slice(end),
    selectionStart: start,
    selectionEnd: start + block.length,
  };
}

function newLine(text: string, s: number, e: number): EditResult {
  const indent = /^\s*/.exec(text.slice(lineStart(text, s), s))![0];
  const prev = text[s - 1];
  const next = text[e];
  const between = (prev === "{" && next === "}") || (prev === "[" && next === "]");
  const insert = between ? "\n" + indent + INDENT + "\n" + indent : "\n" + indent;
  const at = s + 1 + indent.length + (between ? INDENT.length : 0);
  return caret(text.slice(0, s) + insert + text.slice(e), at);
}

/**
 * The edit for a key pressed with selection [s, e), or null when the key keeps
 * its default behaviour. Keys are matched by what they produce; modifiers are ignored.
 */
export function applyEditorKey(text: string, s: number, e: number, key: string): EditResult | null {
  if (key === "Tab") {
    if (s !== e) return indentBlock(text, s, e);
    return caret(text.slice(0, s) + INDENT + text.slice(e), s + INDENT.length);
  }
  if (key === "Enter") return newLine(text, s, e);
  const partner = PARTNERS[key];
  if (partner !== undefined && Object.prototype.hasOwnProperty.call(PARTNERS, key)) {
    const insert = text[e] === partner ? key : key + partner;
    return caret(text.slice(0, s) + insert + text.slice(e), s + 1);
  }
  return null;
}
