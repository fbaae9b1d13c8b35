// HTTP archives (HAR 1.2): a request per entry, in the archive's order. Bodies that were
// recorded as base64 (binary uploads) are reported, not kept; files of multipart uploads are
// not in an archive, so their parts come without a file.
import { newProjectDoc, newRequestDoc, type BodyDoc, type RequestDoc } from "../projectDocument";
import {
  bodyKind,
  obj,
  objects,
  splitUrl,
  str,
  type Converted,
  type Json,
  type Skipped,
} from "./common";
import { coreT } from "../../../i18n/core";

export function isHar(data: Json): boolean {
  const log = obj(data.log);
  return Array.isArray(log.entries) && (log.version === undefined || /^1\./.test(str(log.version)));
}

// Headers the client writes itself, and HTTP/2 pseudo-headers.
const OWN_HEADERS = new Set(["content-length", "host", "connection"]);

function readBody(postData: unknown, where: string, skipped: Skipped[]): BodyDoc {
  const p = obj(postData);
  const mimeType = str(p.mimeType);
  const text = str(p.text);
  const params = objects(p.params);
  if (mimeType === "" && text === "" && params.length === 0) return { type: "none" };
  if (str(p.encoding) === "base64" || text.includes("\u0000")) {
    skipped.push({ item: where, reason: coreT("imports.reason.binary") });
    return { type: "none" };
  }
  const kind = bodyKind(mimeType);
  if (kind === "x-www-form-urlencoded" || kind === "form-data") {
    const fields =
      params.length > 0
        ? params.map((f) => {
            const file = str(f.fileName) !== "";
            return {
              name: str(f.name),
              value: file ? "" : str(f.value),
              kind: file ? ("file" as const) : ("text" as const),
              file: null,
              enabled: true,
            };
          })
        : splitUrl(`?${text}`).params.map((q) => ({
            name: q.key,
            value: q.value,
            kind: "text" as const,
            file: null,
            enabled: true,
          }));
    if (fields.some((f) => f.kind === "file")) {
      skipped.push({
        item: where,
        reason: coreT("imports.reason.uploads"),
      });
    }
    if (kind === "form-data" && params.length === 0 && text !== "") {
      skipped.push({ item: where, reason: coreT("imports.reason.multipart") });
      return { type: "none" };
    }
    return { type: kind, fields };
  }
  if (kind === "json") return { type: "json", text };
  if (kind === "binary") {
    skipped.push({ item: where, reason: coreT("imports.reason.binary") });
    return { type: "none" };
  }
  return { type: "raw", content_type: mimeType || "text/plain", text };
}

function readEntry(entry: Json, index: number, skipped: Skipped[]): RequestDoc {
  const r = obj(entry.request);
  const method = str(r.method, "GET").toUpperCase();
  const split = splitUrl(str(r.url));
  let path = split.url;
  try {
    path = new URL(split.url).pathname;
  } catch {
    // Not an absolute URL: the name keeps it as written.
  }
  const name = `${method} ${path}`;
  const where = coreT("imports.item.entry", { index: index + 1, name });
  const query = objects(r.queryString);
  return newRequestDoc({
    name,
    method,
    url: split.url,
    params:
      query.length > 0
        ? query.map((q) => ({
            key: str(q.name),
            value: str(q.value),
            description: "",
            enabled: true,
          }))
        : split.params,
    headers: objects(r.headers)
      .filter((h) => !str(h.name).startsWith(":") && !OWN_HEADERS.has(str(h.name).toLowerCase()))
      .map((h) => ({ key: str(h.name), value: str(h.value), enabled: true })),
    body: readBody(r.postData, where, skipped),
  });
}

export function convertHar(data: Json, fallbackName: string): Converted {
  const skipped: Skipped[] = [];
  const log = obj(data.log);
  const title = str(objects(log.pages)[0]?.title);
  const document = newProjectDoc(title || fallbackName);
  document.requests = objects(log.entries).map((entry, i) => readEntry(entry, i, skipped));
  return { format: "HAR 1.2", document, skipped };
}
