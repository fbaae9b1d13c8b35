// API descriptions (OpenAPI 3.0 and 3.1, Swagger 2.0), their $refs followed where a value is
// read (refs.ts): a folder per tag, a request per operation under {{baseUrl}}, path parameters as {{name}}
// variables, query and header parameters as rows, an example body per operation, and an
// environment per server holding baseUrl and the path parameters.
import {
  newProjectDoc,
  newRequestDoc,
  type AuthDoc,
  type BodyDoc,
  type FolderDoc,
  type ParamDoc,
  type RequestDoc,
  type VariableDoc,
} from "../projectDocument";
import {
  arr,
  bodyKind,
  isObject,
  obj,
  objects,
  str,
  valueText,
  type Converted,
  type Json,
  type Skipped,
} from "./common";
import { asWritten, type Resolve } from "./refs";
import { schemaExample } from "./schemaExample";
import { coreT } from "../../../i18n/core";

const METHODS = ["get", "post", "put", "delete", "patch", "head", "options", "trace"];

export function openApiVersion(data: Json): "3" | "2" | null {
  if (/^3\.[01]\./.test(str(data.openapi))) return "3";
  if (str(data.swagger) === "2.0") return "2";
  return null;
}

/** The value of the first of `examples` (Example objects, which may be references). */
function firstExample(examples: unknown, resolve: Resolve): unknown {
  const first = resolve(Object.values(obj(examples))[0]);
  return isObject(first) ? first.value : undefined;
}

function exampleOf(p: Json, resolve: Resolve): unknown {
  if (p.example !== undefined) return p.example;
  const first = firstExample(p.examples, resolve);
  if (first !== undefined) return first;
  // Swagger 2 keeps the type on the parameter itself.
  const schema = resolve(p.schema);
  return schemaExample(isObject(schema) ? schema : p, resolve);
}

function parameterText(p: Json, resolve: Resolve): string {
  const value = exampleOf(p, resolve);
  return value === null ? "" : valueText(value);
}

function textOfExample(value: unknown): string {
  return typeof value === "string" ? value : JSON.stringify(value, null, 2);
}

function mediaExample(media: Json, resolve: Resolve): unknown {
  if (media.example !== undefined) return media.example;
  const first = firstExample(media.examples, resolve);
  if (first !== undefined) return first;
  return schemaExample(media.schema, resolve);
}

function formFields(schema: unknown, binaryAsFile: boolean, resolve: Resolve) {
  return Object.entries(obj(obj(resolve(schema)).properties)).map(([name, property]) => {
    const p = obj(resolve(property));
    const file = binaryAsFile && (p.format === "binary" || p.type === "file");
    const value = file ? null : schemaExample(p, resolve);
    return {
      name,
      value: value === null ? "" : valueText(value),
      kind: file ? ("file" as const) : ("text" as const),
      file: null,
      enabled: true,
    };
  });
}

function bodyFromContent(content: unknown, resolve: Resolve): BodyDoc {
  const entries = Object.entries(obj(content));
  if (entries.length === 0) return { type: "none" };
  const [mediaType, media] = entries.find(([type]) => bodyKind(type) === "json") ?? entries[0];
  const kind = bodyKind(mediaType);
  const m = obj(resolve(media));
  switch (kind) {
    case "json":
      return { type: "json", text: textOfExample(mediaExample(m, resolve) ?? {}) };
    case "x-www-form-urlencoded":
    case "form-data":
      return { type: kind, fields: formFields(m.schema, kind === "form-data", resolve) };
    case "binary":
      return { type: "binary", path: null };
    default: {
      const example = mediaExample(m, resolve);
      return {
        type: "raw",
        content_type: mediaType,
        text: example === null ? "" : textOfExample(example),
      };
    }
  }
}

function swaggerBody(parameters: Json[], consumes: string[], resolve: Resolve): BodyDoc {
  const body = parameters.find((p) => p.in === "body");
  if (body) {
    return { type: "json", text: textOfExample(schemaExample(body.schema, resolve) ?? {}) };
  }
  const form = parameters.filter((p) => p.in === "formData");
  if (form.length === 0) return { type: "none" };
  const multipart = consumes.includes("multipart/form-data") || form.some((p) => p.type === "file");
  const properties = Object.fromEntries(form.map((p) => [str(p.name), p]));
  const type = multipart ? "form-data" : "x-www-form-urlencoded";
  return { type, fields: formFields({ properties }, multipart, resolve) };
}

function readAuth(
  security: unknown,
  schemes: Json,
  where: () => string,
  skipped: Skipped[],
  secrets: Set<string>,
  resolve: Resolve,
): AuthDoc {
  const requirement = objects(security)[0];
  if (!requirement) return { type: "none" };
  const name = Object.keys(requirement)[0];
  if (name === undefined) return { type: "none" };
  const s = obj(resolve(schemes[name]));
  const type = str(s.type);
  const scheme = str(s.scheme).toLowerCase();
  if ((type === "http" && scheme === "bearer") || type === "oauth2" || type === "openIdConnect") {
    if (type !== "http") {
      skipped.push({
        item: where(),
        reason: coreT("imports.reason.signIn", { type }),
      });
    }
    secrets.add("token");
    return { type: "bearer", token: "{{token}}" };
  }
  if ((type === "http" && scheme === "basic") || type === "basic") {
    return { type: "basic", username: "", password: "" };
  }
  if (type === "apiKey" && (s.in === "header" || s.in === "query")) {
    secrets.add("apiKey");
    return { type: "apikey", key: str(s.name), value: "{{apiKey}}", add_to: s.in };
  }
  skipped.push({ item: where(), reason: coreT("imports.reason.scheme", { name, type }) });
  return { type: "none" };
}

/** Parameters of the path item and the operation, the operation's winning by name and place. */
function parametersOf(pathItem: Json, operation: Json, resolve: Resolve): Json[] {
  // A list searched rather than a map by a made key: an operation has a few parameters, and a
  // large description many operations.
  const out: Json[] = [];
  for (const list of [pathItem.parameters, operation.parameters]) {
    for (const written of arr(list)) {
      const p = resolve(written);
      if (!isObject(p)) continue;
      const place = str(p.in);
      const name = str(p.name);
      const at = out.findIndex((q) => str(q.in) === place && str(q.name) === name);
      if (at < 0) out.push(p);
      else out[at] = p;
    }
  }
  return out;
}

function serverEnvironments(data: Json, version: "3" | "2"): Array<{ name: string; url: string }> {
  if (version === "2") {
    const host = str(data.host);
    if (host === "") return [{ name: "Default", url: str(data.basePath) }];
    const schemes =
      Array.isArray(data.schemes) && data.schemes.length > 0
        ? data.schemes.map((x) => str(x))
        : ["https"];
    return schemes.map((scheme) => ({
      name: scheme,
      url: `${scheme}://${host}${str(data.basePath).replace(/\/$/, "")}`,
    }));
  }
  const servers = objects(data.servers);
  if (servers.length === 0) return [{ name: "Default", url: "" }];
  return servers.map((server, i) => {
    let url = str(server.url);
    for (const [name, variable] of Object.entries(obj(server.variables))) {
      url = url.replaceAll(`{${name}}`, str(obj(variable).default));
    }
    return {
      name: str(server.description) || url || `Server ${i + 1}`,
      url: url.replace(/\/$/, ""),
    };
  });
}

/** `resolve` follows the description's $refs (refs.ts). */
export function convertOpenApi(
  data: Json,
  version: "3" | "2",
  resolve: Resolve = asWritten,
): Converted {
  const skipped: Skipped[] = [];
  const info = obj(data.info);
  const document = newProjectDoc(str(info.title, "Imported API"), str(info.description));
  const schemes =
    version === "3"
      ? obj(resolve(obj(data.components).securitySchemes))
      : obj(data.securityDefinitions);
  const folders = new Map<string, FolderDoc>();
  for (const tag of objects(data.tags)) {
    folders.set(str(tag.name), { name: str(tag.name), folders: [], requests: [] });
  }
  const pathVariables = new Map<string, string>();
  const secrets = new Set<string>();

  for (const [path, item] of Object.entries(obj(data.paths))) {
    const pathItem = obj(resolve(item));
    for (const method of METHODS) {
      const operation = pathItem[method];
      if (!isObject(operation)) continue;
      const name =
        str(operation.summary) || str(operation.operationId) || `${method.toUpperCase()} ${path}`;
      // Named only when something of it is skipped: a large description has many operations.
      const where = () => coreT("imports.item.operation", { name });
      const parameters = parametersOf(pathItem, operation, resolve);
      const query: ParamDoc[] = [];
      const headers: RequestDoc["headers"] = [];
      for (const p of parameters) {
        const place = str(p.in);
        if (place === "path") {
          if (!pathVariables.has(str(p.name)))
            pathVariables.set(str(p.name), parameterText(p, resolve));
        } else if (place === "query") {
          query.push({
            key: str(p.name),
            value: parameterText(p, resolve),
            description: str(p.description),
            enabled: p.required === true,
          });
        } else if (place === "header") {
          headers.push({
            key: str(p.name),
            value: parameterText(p, resolve),
            enabled: p.required === true,
          });
        } else if (place === "cookie") {
          skipped.push({
            item: where(),
            reason: coreT("imports.reason.cookie", { name: str(p.name) }),
          });
        }
      }
      const body =
        version === "3"
          ? bodyFromContent(obj(resolve(operation.requestBody)).content, resolve)
          : swaggerBody(
              parameters,
              (Array.isArray(operation.consumes)
                ? operation.consumes
                : Array.isArray(data.consumes)
                  ? data.consumes
                  : []
              ).map((x) => str(x)),
              resolve,
            );
      const request = newRequestDoc({
        name,
        method: method.toUpperCase(),
        url: `{{baseUrl}}${path.replace(/\{([^}]+)\}/g, "{{$1}}")}`,
        params: query,
        headers,
        body,
        auth: readAuth(
          operation.security ?? data.security,
          schemes,
          where,
          skipped,
          secrets,
          resolve,
        ),
      });
      const tag = Array.isArray(operation.tags) ? str(operation.tags[0]) : "";
      if (tag === "") {
        document.requests.push(request);
      } else {
        if (!folders.has(tag)) folders.set(tag, { name: tag, folders: [], requests: [] });
        folders.get(tag)!.requests.push(request);
      }
    }
  }
  document.folders = [...folders.values()].filter((f) => f.requests.length > 0);
  const shared: VariableDoc[] = [
    ...[...pathVariables].map(([name, value]) => ({ name, value, enabled: true, secret: false })),
    ...[...secrets].map((name) => ({ name, value: "", enabled: true, secret: true })),
  ];
  document.environments = serverEnvironments(data, version).map((server) => ({
    name: server.name,
    variables: [{ name: "baseUrl", value: server.url, enabled: true, secret: false }, ...shared],
  }));
  return {
    format: version === "3" ? `OpenAPI ${str(data.openapi)}` : "Swagger 2.0",
    document,
    skipped,
  };
}
