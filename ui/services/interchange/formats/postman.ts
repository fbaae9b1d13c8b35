// Collections in the v2.0 and v2.1 layouts: folders, requests, bodies of every mode, the auth
// types we have (inherited from folders and the collection), collection variables as an
// environment. Scripts and other auth types are reported, not kept.
import {
  newProjectDoc,
  newRequestDoc,
  type AuthDoc,
  type BodyDoc,
  type FolderDoc,
  type RequestDoc,
} from "../projectDocument";
import {
  isObject,
  obj,
  objects,
  sharedAuth,
  splitUrl,
  str,
  valueText,
  type Converted,
  type Json,
  type Skipped,
} from "./common";
import { coreT } from "../../../i18n/core";

export function isPostmanCollection(data: Json): boolean {
  return /\/collection\/v2\.[01]\.\d+\//.test(str(obj(data.info).schema));
}

/** Auth members: a list of {key, value} in v2.1, an object in v2.0. */
function authMembers(section: unknown): Json {
  if (Array.isArray(section)) {
    return Object.fromEntries(objects(section).map((entry) => [str(entry.key), entry.value]));
  }
  return obj(section);
}

// undefined: the item says nothing and inherits its parent's.
function readAuth(auth: unknown, where: string, skipped: Skipped[]): AuthDoc | undefined {
  if (!isObject(auth)) return undefined;
  const type = str(auth.type);
  const m = authMembers(auth[type]);
  switch (type) {
    case "noauth":
      return { type: "none" };
    case "inherit":
      return undefined;
    default:
      return sharedAuth(type, (name) => valueText(m[name]), m.in === "query", where, skipped);
  }
}

function readScripts(events: unknown, where: string, skipped: Skipped[]): void {
  for (const event of objects(events)) {
    const script = obj(event.script);
    const lines = Array.isArray(script.exec) ? script.exec.map((x) => str(x)) : [str(script.exec)];
    if (lines.join("").trim() === "") continue;
    const reason =
      str(event.listen) === "prerequest"
        ? coreT("imports.reason.preRequest")
        : coreT("imports.reason.testScript");
    skipped.push({ item: where, reason });
  }
}

function readBody(body: unknown, where: string, skipped: Skipped[]): BodyDoc {
  if (!isObject(body) || body.disabled === true) return { type: "none" };
  const mode = str(body.mode);
  const fields = (list: unknown) =>
    objects(list).map((f) => {
      const file = str(f.type) === "file";
      const src = Array.isArray(f.src) ? str(f.src[0]) : str(f.src);
      return {
        name: str(f.key),
        value: file ? "" : valueText(f.value),
        kind: file ? ("file" as const) : ("text" as const),
        file: file && src !== "" ? src : null,
        enabled: f.disabled !== true,
      };
    });
  switch (mode) {
    case "raw": {
      const text = str(body.raw);
      const language = str(obj(obj(body.options).raw).language);
      const types: Record<string, string> = {
        xml: "application/xml",
        html: "text/html",
        javascript: "application/javascript",
      };
      if (language === "json") return { type: "json", text };
      return { type: "raw", content_type: types[language] ?? "text/plain", text };
    }
    case "urlencoded":
      return { type: "x-www-form-urlencoded", fields: fields(body.urlencoded) };
    case "formdata":
      return { type: "form-data", fields: fields(body.formdata) };
    case "file": {
      const src = str(obj(body.file).src);
      return { type: "binary", path: src !== "" ? src : null };
    }
    case "graphql": {
      const graphql = obj(body.graphql);
      let variables: unknown;
      try {
        variables = JSON.parse(str(graphql.variables) || "{}");
      } catch {
        variables = str(graphql.variables);
      }
      return {
        type: "json",
        text: JSON.stringify({ query: str(graphql.query), variables }, null, 2),
      };
    }
    case "":
      return { type: "none" };
    default:
      skipped.push({ item: where, reason: coreT("imports.reason.bodyMode", { mode }) });
      return { type: "none" };
  }
}

function readUrl(url: unknown): Pick<RequestDoc, "url" | "params"> {
  if (typeof url === "string") return splitUrl(url);
  const u = obj(url);
  let raw = str(u.raw);
  if (raw === "") {
    const host = Array.isArray(u.host) ? u.host.map((x) => str(x)).join(".") : str(u.host);
    const path = Array.isArray(u.path) ? u.path.map((x) => str(x)).join("/") : str(u.path);
    raw = `${u.protocol ? `${str(u.protocol)}://` : ""}${host}${path ? `/${path}` : ""}`;
  }
  const split = splitUrl(raw);
  if (!Array.isArray(u.query)) return split;
  return {
    url: split.url,
    params: objects(u.query).map((q) => ({
      key: str(q.key),
      value: valueText(q.value),
      description: str(isObject(q.description) ? q.description.content : q.description),
      enabled: q.disabled !== true,
    })),
  };
}

function readRequest(item: Json, inherited: AuthDoc, skipped: Skipped[]): RequestDoc {
  const name = str(item.name, "Request");
  const where = coreT("imports.item.request", { name });
  readScripts(item.event, where, skipped);
  const request = typeof item.request === "string" ? { url: item.request } : obj(item.request);
  return newRequestDoc({
    name,
    method: str(request.method, "GET").toUpperCase(),
    ...readUrl(request.url),
    headers: objects(request.header).map((h) => ({
      key: str(h.key),
      value: valueText(h.value),
      enabled: h.disabled !== true,
    })),
    auth: readAuth(request.auth, where, skipped) ?? inherited,
    body: readBody(request.body, where, skipped),
  });
}

function readItems(
  items: unknown,
  inherited: AuthDoc,
  into: { folders: FolderDoc[]; requests: RequestDoc[] },
  skipped: Skipped[],
): void {
  for (const item of objects(items)) {
    if (Array.isArray(item.item)) {
      const name = str(item.name, "Folder");
      const where = coreT("imports.item.folder", { name });
      readScripts(item.event, where, skipped);
      const auth = readAuth(item.auth, where, skipped) ?? inherited;
      const folder: FolderDoc = { name, folders: [], requests: [] };
      readItems(item.item, auth, folder, skipped);
      into.folders.push(folder);
    } else {
      into.requests.push(readRequest(item, inherited, skipped));
    }
  }
}

export function convertPostman(data: Json): Converted {
  const skipped: Skipped[] = [];
  const info = obj(data.info);
  const name = str(info.name, "Imported collection");
  const description = isObject(info.description)
    ? str(info.description.content)
    : str(info.description);
  const document = newProjectDoc(name, description);
  readScripts(data.event, coreT("imports.item.collection"), skipped);
  const auth = readAuth(data.auth, coreT("imports.item.collection"), skipped) ?? { type: "none" };
  readItems(data.item, auth, document, skipped);
  const variables = objects(data.variable);
  if (variables.length > 0) {
    document.environments.push({
      name: `${name} variables`,
      variables: variables.map((variable) => {
        const secret = str(variable.type) === "secret";
        return {
          name: str(variable.key ?? variable.id),
          value: valueText(variable.value),
          enabled: variable.disabled !== true,
          secret,
        };
      }),
    });
  }
  const version = str(info.schema).includes("v2.0") ? "2.0" : "2.1";
  return { format: `Postman Collection v${version}`, document, skipped };
}
