// A curl command line read into the parts of a request: method, URL and query rows, header
// rows, auth, body and options. Pure: nothing is read from disk; file names become file bodies.
import { METHODS } from "../methodColors";
import { applyUrlEdit, type NewId, percentEncode, sentUrlAsField } from "../queryString";
import type { ParamEntry } from "../../types/request";
import { type AuthConfig, noAuth } from "../requestParts/auth";
import {
  type BodyType,
  type FormField,
  serialiseBinaryPath,
  serialiseFormFields,
  serialiseTextBody,
} from "../requestParts/bodies";
import type { HeaderRow } from "../requestParts/headers";
import { type RequestOptions, defaultOptions } from "../requestParts/options";
import { CARRIED, type CarriedFlag, SHORT, takesValue } from "./curlFlags";
import { splitWords } from "./shellWords";
import { t } from "../../i18n";

export interface ImportedRequest {
  method: string;
  url: string;
  params: ParamEntry[];
  headers: HeaderRow[];
  auth: AuthConfig;
  bodyType: BodyType;
  /** raw_data of the body type (see requestParts/bodies.ts). */
  body: string;
  options: RequestOptions;
  /** Options of the command that the request cannot hold, as they were typed. */
  notCarried: string[];
}

/** Whether a pasted text is meant as a curl command (it may still fail to read). */
export function isCurlCommand(text: string): boolean {
  return /^\s*([^\s:]*\/)?curl(\.exe)?(\s|$)/.test(text);
}

type DataPiece = { text: string } | { file: string };

interface Collected {
  method?: string;
  urls: string[];
  headers: Array<[string, string]>;
  data: Array<{ piece: DataPiece; as: string }>;
  json: boolean;
  form: Array<{ field: Omit<FormField, "id">; as: string }>;
  user?: string;
  bearer?: string;
  get: boolean;
  head: boolean;
  urlQuery: string[];
  cookies: string[];
  insecure: boolean;
  location: boolean;
  maxRedirs?: number;
  maxTimeMs?: number;
  compressed: boolean;
  /** "-H Content-Type:" took away the type curl would give a body. */
  untyped: boolean;
  upload?: string;
  notCarried: string[];
}

type Handler = (c: Collected, value: string, as: string) => void;

const fromFile = (value: string): DataPiece =>
  value.startsWith("@") ? { file: value.slice(1) } : { text: value };

// --data-urlencode: "content", "=content", "name=content", "@file", "name@file".
function urlencodePiece(value: string): DataPiece | null {
  const eq = value.indexOf("=");
  const at = value.indexOf("@");
  if (at >= 0 && (eq < 0 || at < eq)) return null;
  if (eq < 0) return { text: percentEncode(value) };
  const name = value.slice(0, eq);
  const encoded = percentEncode(value.slice(eq + 1));
  return { text: name === "" ? encoded : `${name}=${encoded}` };
}

const PART_OPTIONS = /;(?=type=|filename=|headers=|encoder=)/;

// -F "name=value", "name=@file;type=…;filename=…", "name=<file".
function formField(value: string, literal: boolean): Omit<FormField, "id"> | null {
  const eq = value.indexOf("=");
  if (eq <= 0) return null;
  const name = value.slice(0, eq);
  const content = value.slice(eq + 1);
  const text = { name, value: content, kind: "text" as const, file: null, enabled: true };
  if (literal) return text;
  if (content.startsWith("<")) return null;
  // curl reads ";type=…" after a value as the part's type, which a form field does not keep.
  if (!content.startsWith("@")) return { ...text, value: content.split(PART_OPTIONS)[0] };
  let path = content.slice(1);
  if (path.startsWith('"')) {
    // The closing quote is the first one that no backslash escapes.
    const quoted = /^"((?:[^"\\]|\\.)*)"/s.exec(path);
    path = quoted ? quoted[1].replace(/\\(["\\])/g, "$1") : path.slice(1);
  } else {
    path = path.split(PART_OPTIONS)[0];
  }
  if (path === "" || path === "-") return null;
  return { name, value: "", kind: "file", file: path, enabled: true };
}

function header(c: Collected, value: string, as: string) {
  const colon = value.indexOf(":");
  if (colon < 0 && value.endsWith(";")) {
    c.headers.push([value.slice(0, -1).trim(), ""]);
    return;
  }
  const name = colon < 0 ? "" : value.slice(0, colon).trim();
  const rest = colon < 0 ? "" : value.slice(colon + 1).trim();
  // "name:" with nothing after it removes a field curl adds by itself: for the body's type that
  // is a text body without one, for the others nothing to carry.
  if (name.toLowerCase() === "content-type" && colon >= 0 && rest === "") c.untyped = true;
  else if (name === "" || rest === "") c.notCarried.push(`${as} ${value}`);
  else c.headers.push([name, rest]);
}

const handlers: Record<CarriedFlag, Handler> = {
  request: (c, v) => (c.method = v),
  header,
  data: (c, v, as) => c.data.push({ piece: fromFile(v), as }),
  "data-ascii": (c, v, as) => c.data.push({ piece: fromFile(v), as }),
  "data-binary": (c, v, as) => c.data.push({ piece: fromFile(v), as }),
  "data-raw": (c, v, as) => c.data.push({ piece: { text: v }, as }),
  "data-urlencode": (c, v, as) => {
    const piece = urlencodePiece(v);
    if (piece) c.data.push({ piece, as });
    else c.notCarried.push(`${as} ${v}`);
  },
  json: (c, v, as) => {
    c.json = true;
    c.data.push({ piece: fromFile(v), as });
  },
  form: (c, v, as) => {
    const field = formField(v, false);
    if (field) c.form.push({ field, as });
    else c.notCarried.push(`${as} ${v}`);
    if (field && PART_OPTIONS.test(v)) c.notCarried.push(`${as} ${v} (the part's options)`);
  },
  "form-string": (c, v, as) => {
    const field = formField(v, true);
    if (field) c.form.push({ field, as });
    else c.notCarried.push(`${as} ${v}`);
  },
  user: (c, v) => (c.user = v),
  "oauth2-bearer": (c, v) => (c.bearer = v),
  basic: () => undefined,
  get: (c) => (c.get = true),
  head: (c) => (c.head = true),
  url: (c, v) => c.urls.push(v),
  "url-query": (c, v) => c.urlQuery.push(v.startsWith("+") ? v.slice(1) : v),
  "user-agent": (c, v) => c.headers.push(["User-Agent", v]),
  referer: (c, v) => {
    const referer = v.replace(/;auto$/, "");
    if (referer !== "") c.headers.push(["Referer", referer]);
  },
  cookie: (c, v, as) => {
    // Without "=" the value names a cookie file.
    if (v.includes("=")) c.cookies.push(v);
    else c.notCarried.push(`${as} ${v}`);
  },
  insecure: (c) => (c.insecure = true),
  location: (c) => (c.location = true),
  "max-redirs": (c, v, as) => {
    const n = Number(v);
    if (Number.isInteger(n) && n >= 0) c.maxRedirs = n;
    else c.notCarried.push(`${as} ${v}`);
  },
  "max-time": (c, v, as) => {
    const seconds = Number(v);
    if (v.trim() !== "" && Number.isFinite(seconds) && seconds >= 0) {
      c.maxTimeMs = Math.round(seconds * 1000);
    } else c.notCarried.push(`${as} ${v}`);
  },
  compressed: (c) => (c.compressed = true),
  "upload-file": (c, v, as) => {
    if (v === "" || v === "-" || v === ".") c.notCarried.push(`${as} ${v}`);
    else c.upload = v;
  },
};

type Step = { long: string; value?: string; as: string };

// Reads the words after "curl" into options and URLs.
function readWords(words: string[]): { steps: Step[]; urls: string[] } | { error: string } {
  const steps: Step[] = [];
  const urls: string[] = [];
  for (let i = 0; i < words.length; i++) {
    const word = words[i];
    if (word === "--") {
      urls.push(...words.slice(i + 1));
      break;
    }
    if (word.startsWith("--")) {
      const eq = word.indexOf("=");
      const long = eq < 0 ? word.slice(2) : word.slice(2, eq);
      const as = `--${long}`;
      if (eq >= 0) steps.push({ long, value: word.slice(eq + 1), as });
      else if (takesValue(long)) {
        if (i + 1 >= words.length) return { error: t("sidebar.curl.needsValue", { option: as }) };
        steps.push({ long, value: words[++i], as });
      } else steps.push({ long, as });
    } else if (word.startsWith("-") && word.length > 1) {
      // Short options may be grouped ("-sSL"); one that takes a value takes the rest of the
      // word ("-XPOST") or the next word.
      for (let j = 1; j < word.length; j++) {
        const letter = word[j];
        const long = SHORT[letter] ?? `-${letter}`;
        const as = `-${letter}`;
        if (!takesValue(long)) {
          steps.push({ long, as });
          continue;
        }
        let value = word.slice(j + 1);
        if (value === "") {
          if (i + 1 >= words.length) return { error: t("sidebar.curl.needsValue", { option: as }) };
          value = words[++i];
        }
        steps.push({ long, value, as });
        break;
      }
    } else urls.push(word);
  }
  return { steps, urls };
}

function collect(words: string[]): Collected | { error: string } {
  const read = readWords(words);
  if ("error" in read) return read;
  const c: Collected = {
    urls: [...read.urls],
    headers: [],
    data: [],
    json: false,
    form: [],
    get: false,
    head: false,
    urlQuery: [],
    cookies: [],
    insecure: false,
    location: false,
    compressed: false,
    untyped: false,
    notCarried: [],
  };
  for (const step of read.steps) {
    const negated = step.long.startsWith("no-") && step.long.slice(3) in CARRIED;
    const long = negated ? step.long.slice(3) : step.long;
    if (!(long in CARRIED)) {
      c.notCarried.push(step.value === undefined ? step.as : `${step.as} ${step.value}`);
    } else if (negated) {
      if (long === "location") c.location = false;
      else if (long === "insecure") c.insecure = false;
      else if (long === "compressed") c.compressed = false;
      else c.notCarried.push(step.as);
    } else handlers[long as CarriedFlag](c, step.value ?? "", step.as);
  }
  return c;
}

function findHeader(rows: ReadonlyArray<[string, string]>, name: string): string | undefined {
  const lower = name.toLowerCase();
  return rows.findLast(([n]) => n.toLowerCase() === lower)?.[1];
}

function withoutHeader(rows: Array<[string, string]>, name: string, value: string) {
  const lower = name.toLowerCase();
  return rows.filter(([n, v]) => !(n.toLowerCase() === lower && v.toLowerCase() === value));
}

function formPairs(text: string): Array<[string, string]> | null {
  if (text === "") return null;
  const pairs: Array<[string, string]> = [];
  for (const piece of text.split("&")) {
    const eq = piece.indexOf("=");
    if (eq <= 0) return null;
    try {
      const decode = (s: string) => decodeURIComponent(s.replace(/\+/g, " "));
      pairs.push([decode(piece.slice(0, eq)), decode(piece.slice(eq + 1))]);
    } catch {
      return null;
    }
  }
  return pairs;
}

function looksLikeJson(text: string): boolean {
  if (!/^\s*[[{]/.test(text)) return false;
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

const FORM_TYPE = "application/x-www-form-urlencoded";

interface BodyChoice {
  type: BodyType;
  raw: string;
  headers: Array<[string, string]>;
}

function textBody(c: Collected, text: string, headers: Array<[string, string]>, newId: NewId) {
  const type = findHeader(headers, "content-type");
  const media = (type ?? "").split(";")[0].trim().toLowerCase();
  const json = c.json || /^application\/([\w.+-]+\+)?json$/.test(media);
  if (type === undefined && c.untyped && !c.json) {
    return { type: "raw" as const, raw: serialiseTextBody({ content_type: "", text }), headers };
  }
  if (json || (type === undefined && looksLikeJson(text))) {
    return {
      type: "json" as const,
      raw: text,
      headers: withoutHeader(headers, "content-type", "application/json"),
    };
  }
  // curl types a body form data only when no Content-Type field says otherwise, not even an empty one.
  const pairs = type === undefined || media === FORM_TYPE ? formPairs(text) : null;
  if (pairs) {
    const fields = pairs.map(([name, value]) => ({
      id: newId(),
      name,
      value,
      kind: "text" as const,
      file: null,
      enabled: true,
    }));
    return {
      type: "x-www-form-urlencoded" as const,
      raw: serialiseFormFields(fields),
      headers: withoutHeader(headers, "content-type", FORM_TYPE),
    };
  }
  const contentType = type ?? FORM_TYPE;
  return {
    type: "raw" as const,
    raw: serialiseTextBody({ content_type: contentType, text }),
    // An empty type is a field sent empty ("Content-Type;"), which the row keeps saying.
    headers:
      contentType === ""
        ? headers
        : withoutHeader(headers, "content-type", contentType.toLowerCase()),
  };
}

function chooseBody(c: Collected, headers: Array<[string, string]>, newId: NewId): BodyChoice {
  if (c.form.length > 0) {
    for (const d of c.data) c.notCarried.push(d.as);
    const fields = c.form.map(({ field }) => ({ id: newId(), ...field }));
    return { type: "form-data", raw: serialiseFormFields(fields), headers };
  }
  if (c.upload !== undefined) {
    return { type: "binary", raw: serialiseBinaryPath(c.upload), headers };
  }
  const pieces = c.get ? [] : c.data;
  if (pieces.length === 0) return { type: "none", raw: "", headers };
  const only = pieces[0].piece;
  if (pieces.length === 1 && "file" in only && only.file !== "-" && only.file !== "") {
    const kept = withoutHeader(headers, "content-type", FORM_TYPE);
    return { type: "binary", raw: serialiseBinaryPath(only.file), headers: kept };
  }
  const texts: string[] = [];
  for (const { piece, as } of pieces) {
    if ("text" in piece) texts.push(piece.text);
    else c.notCarried.push(`${as} @${piece.file}`);
  }
  return textBody(c, texts.join("&"), headers, newId);
}

function chooseMethod(c: Collected, body: BodyType): string | { notCarried: string } {
  if (c.method !== undefined) {
    const method = c.method.toUpperCase();
    return METHODS.includes(method) ? method : { notCarried: `-X ${c.method}` };
  }
  if (c.head) return "HEAD";
  if (c.get) return "GET";
  if (c.upload !== undefined) return "PUT";
  return body === "none" ? "GET" : "POST";
}

function chooseAuth(c: Collected): AuthConfig {
  if (c.bearer !== undefined) return { ...noAuth, type: "bearer", token: c.bearer };
  if (c.user === undefined) return { ...noAuth };
  const colon = c.user.indexOf(":");
  return {
    ...noAuth,
    type: "basic",
    username: colon < 0 ? c.user : c.user.slice(0, colon),
    password: colon < 0 ? "" : c.user.slice(colon + 1),
  };
}

/** The request a curl command line gives, or why it cannot be read. */
export function parseCurl(
  text: string,
  newId: NewId = () => crypto.randomUUID(),
): ImportedRequest | { error: string } {
  const split = splitWords(text);
  if ("error" in split) return split;
  const [program, ...words] = split.words;
  if (!program || !/^(.*\/)?curl(\.exe)?$/.test(program)) {
    return { error: t("sidebar.curl.notCurl") };
  }
  const c = collect(words);
  if ("error" in c) return c;
  const [first, ...others] = c.urls;
  if (first === undefined || first === "") return { error: t("sidebar.curl.noUrl") };
  for (const extra of others) c.notCarried.push(extra);

  let headers = [...c.headers];
  if (c.cookies.length > 0 && findHeader(headers, "cookie") === undefined) {
    headers.push(["Cookie", c.cookies.join("; ")]);
  }
  if (c.compressed && findHeader(headers, "accept-encoding") === undefined) {
    headers.push(["Accept-Encoding", "gzip, deflate, br"]);
  }
  if (c.json && findHeader(headers, "accept") === undefined) {
    headers.push(["Accept", "application/json"]);
  }
  const body = chooseBody(c, headers, newId);
  headers = body.headers;

  let method = chooseMethod(c, body.type);
  if (typeof method !== "string") {
    c.notCarried.push(method.notCarried);
    method = body.type === "none" ? "GET" : "POST";
  }

  let url = /^[a-z][a-z0-9+.-]*:\/\//i.test(first) ? first : `http://${first}`;
  const query = [...c.urlQuery];
  if (c.get) {
    for (const { piece, as } of c.data) {
      if ("text" in piece) query.push(piece.text);
      else c.notCarried.push(`${as} @${piece.file}`);
    }
  }
  if (query.length > 0) {
    const hash = url.indexOf("#");
    const [before, fragment] = hash < 0 ? [url, ""] : [url.slice(0, hash), url.slice(hash)];
    const joiner = before.includes("?") ? (/[?&]$/.test(before) ? "" : "&") : "?";
    url = before + joiner + query.join("&") + fragment;
  }
  // A pasted command holds the URL as sent: its "+" in the query is a space.
  const edit = applyUrlEdit(sentUrlAsField(url), [], "", newId);

  return {
    method,
    url: edit.url,
    params: edit.params,
    headers: headers.map(([key, value]) => ({ id: newId(), key, value, is_active: 1 })),
    auth: chooseAuth(c),
    bodyType: body.type,
    body: body.raw,
    options: {
      ...defaultOptions,
      verify_tls: c.insecure ? false : null,
      follow_redirects: c.location ? true : null,
      max_redirects: c.maxRedirs ?? null,
      timeout_ms: c.maxTimeMs ?? null,
    },
    notCarried: c.notCarried,
  };
}
