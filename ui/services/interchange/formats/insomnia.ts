// Export files of format 4 (JSON or YAML): the workspace, its request groups as folders, its
// HTTP requests, and its environments (the base one, and each sub-environment over it).
// Template references {{ _.name }} become {{name}}; scripts and other kinds are reported.
import {
  newProjectDoc,
  newRequestDoc,
  type AuthDoc,
  type BodyDoc,
  type FolderDoc,
  type RequestDoc,
  type VariableDoc,
} from "../projectDocument";
import {
  bodyKind,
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

export function isInsomniaExport(data: Json): boolean {
  return data._type === "export" && Number(data.__export_format) === 4;
}

/** {{ _.name }} and {{_['name']}} as the {{name}} our variables use. */
export function plainVariables(text: string): string {
  return text
    .replace(/\{\{\s*_\.([A-Za-z0-9_.-]+)\s*\}\}/g, "{{$1}}")
    .replace(/\{\{\s*_\[\s*['"]([^'"]+)['"]\s*\]\s*\}\}/g, "{{$1}}");
}

const t = (value: unknown) => plainVariables(valueText(value));

function readAuth(auth: unknown, where: string, skipped: Skipped[]): AuthDoc {
  const a = obj(auth);
  if (a.disabled === true) return { type: "none" };
  const type = str(a.type);
  switch (type) {
    case "":
    case "none":
      return { type: "none" };
    default:
      return sharedAuth(type, (name) => t(a[name]), a.addTo === "queryParams", where, skipped);
  }
}

function readBody(body: unknown): BodyDoc {
  const b = obj(body);
  const mimeType = str(b.mimeType);
  if (mimeType === "") return { type: "none" };
  const fields = () =>
    objects(b.params).map((p) => {
      const file = str(p.type) === "file";
      return {
        name: t(p.name),
        value: file ? "" : t(p.value),
        kind: file ? ("file" as const) : ("text" as const),
        file: file && str(p.fileName) !== "" ? str(p.fileName) : null,
        enabled: p.disabled !== true,
      };
    });
  if (mimeType === "application/graphql")
    return { type: "json", text: plainVariables(str(b.text)) };
  const kind = bodyKind(mimeType);
  switch (kind) {
    case "json":
      return { type: "json", text: plainVariables(str(b.text)) };
    case "x-www-form-urlencoded":
    case "form-data":
      return { type: kind, fields: fields() };
    case "binary":
      return { type: "binary", path: str(b.fileName) !== "" ? str(b.fileName) : null };
    default:
      return { type: "raw", content_type: mimeType, text: plainVariables(str(b.text)) };
  }
}

function readRequest(r: Json, skipped: Skipped[]): RequestDoc {
  const name = str(r.name, "Request");
  const where = coreT("imports.item.request", { name });
  for (const script of ["preRequestScript", "afterResponseScript"]) {
    if (str(r[script]).trim() !== "") {
      skipped.push({
        item: where,
        reason:
          script === "preRequestScript"
            ? coreT("imports.reason.preRequest")
            : coreT("imports.reason.afterResponse"),
      });
    }
  }
  const split = splitUrl(t(r.url));
  const follow = str(r.settingFollowRedirects);
  return newRequestDoc({
    name,
    method: str(r.method, "GET").toUpperCase(),
    url: split.url,
    params: [
      ...split.params,
      ...objects(r.parameters).map((p) => ({
        key: t(p.name),
        value: t(p.value),
        description: str(p.description),
        enabled: p.disabled !== true,
      })),
    ],
    headers: objects(r.headers).map((h) => ({
      key: t(h.name),
      value: t(h.value),
      enabled: h.disabled !== true,
    })),
    auth: readAuth(r.authentication, where, skipped),
    body: readBody(r.body),
    options: {
      timeout_ms: null,
      follow_redirects: follow === "on" ? true : follow === "off" ? false : null,
      max_redirects: null,
      verify_tls: null,
    },
  });
}

/** Nested values as dotted names: {"api": {"host": "x"}} gives api.host = x. */
function flatten(data: unknown, prefix = ""): VariableDoc[] {
  return Object.entries(obj(data)).flatMap(([key, value]) => {
    const name = prefix ? `${prefix}.${key}` : key;
    return isObject(value)
      ? flatten(value, name)
      : [{ name, value: valueText(value), enabled: true, secret: false }];
  });
}

function merged(base: VariableDoc[], own: VariableDoc[]): VariableDoc[] {
  const names = new Set(own.map((v) => v.name));
  return [...base.filter((v) => !names.has(v.name)), ...own];
}

const unsupportedKinds: Record<string, () => string> = {
  grpc_request: () => coreT("imports.reason.grpc"),
  websocket_request: () => coreT("imports.reason.websocket"),
  unit_test_suite: () => coreT("imports.reason.tests"),
  unit_test: () => coreT("imports.reason.tests"),
  proto_file: () => coreT("imports.reason.proto"),
  api_spec: () => coreT("imports.reason.apiSpec"),
};

export function convertInsomnia(data: Json): Converted {
  const skipped: Skipped[] = [];
  const resources = objects(data.resources);
  const workspace = resources.find((r) => r._type === "workspace");
  const document = newProjectDoc(
    str(workspace?.name, "Imported workspace"),
    str(workspace?.description),
  );
  const folders = new Map<string, FolderDoc>();
  for (const r of resources) {
    if (r._type === "request_group") {
      folders.set(str(r._id), { name: str(r.name, "Folder"), folders: [], requests: [] });
    }
  }
  // Sorted as the file's own order keys say, then attached under their parents.
  const sorted = [...resources].sort(
    (a, b) => (Number(a.metaSortKey) || 0) - (Number(b.metaSortKey) || 0),
  );
  const placedUnder = (parentId: unknown) => folders.get(str(parentId)) ?? document;
  for (const r of sorted) {
    const type = str(r._type);
    if (type === "request_group") {
      const folder = folders.get(str(r._id))!;
      const parent = placedUnder(r.parentId);
      if (parent !== folder) parent.folders.push(folder);
    } else if (type === "request") {
      placedUnder(r.parentId).requests.push(readRequest(r, skipped));
    } else if (unsupportedKinds[type]) {
      skipped.push({ item: `"${str(r.name, type)}"`, reason: unsupportedKinds[type]() });
    }
  }

  const environments = resources.filter((r) => r._type === "environment");
  const base = environments.find((e) => str(e.parentId) === str(workspace?._id)) ?? environments[0];
  if (base) {
    const baseVariables = flatten(base.data);
    document.environments.push({
      name: str(base.name, "Base Environment"),
      variables: baseVariables,
    });
    for (const env of environments) {
      if (env === base) continue;
      document.environments.push({
        name: str(env.name, "Environment"),
        variables: merged(baseVariables, flatten(env.data)),
      });
    }
  }
  return { format: "Insomnia export v4", document, skipped };
}
