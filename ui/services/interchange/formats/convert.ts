// A file's text to a project document: read as JSON or YAML, its format recognised, converted.
// Runs in the import worker (importWorker.ts); every failure is a sentence for the user.
import { dereference } from "@apidevtools/json-schema-ref-parser";
import { parse as parseYaml } from "yaml";
import { PROJECT_FORMAT, readProjectDocument } from "../projectDocument";
import { baseName, isObject, str, type Converted, type Json } from "./common";
import { convertHar, isHar } from "./har";
import { convertInsomnia, isInsomniaExport } from "./insomnia";
import { convertOpenApi, openApiVersion } from "./openapi";
import { convertPostman, isPostmanCollection } from "./postman";
import { coreT } from "../../../i18n/core";

export type Conversion = Converted | { error: string };

function parseText(text: string): { data: unknown } | { error: string } {
  const clean = text.replace(/^\uFEFF/, "");
  if (clean.trim() === "") return { error: coreT("imports.empty") };
  try {
    return { data: JSON.parse(clean) as unknown };
  } catch (jsonError) {
    // A file that starts like JSON is JSON: its own error says more than YAML's would.
    if (/^\s*[[{]/.test(clean)) {
      return { error: coreT("imports.badJson", { error: (jsonError as Error).message }) };
    }
  }
  try {
    return { data: parseYaml(clean, { maxAliasCount: 1000, logLevel: "error" }) as unknown };
  } catch (yamlError) {
    return { error: coreT("imports.notJsonOrYaml", { error: (yamlError as Error).message }) };
  }
}

/** Why a file that looks like a known format is not one we read. */
function olderFormat(data: Json): string | null {
  if (data.format === PROJECT_FORMAT) {
    return coreT("imports.projectVersion", { version: str(data.version, "?") });
  }
  if (Array.isArray(data.requests) && typeof data.name === "string" && data.order !== undefined) {
    return coreT("imports.postmanV1");
  }
  if (data._type === "export") {
    return coreT("imports.insomniaFormat", { format: str(data.__export_format, "?") });
  }
  if (data.openapi !== undefined || data.swagger !== undefined) {
    return coreT("imports.apiVersion", { version: str(data.openapi ?? data.swagger) });
  }
  return null;
}

/** Whether any object below `value` has a `$ref` member; stops at the first. */
function hasRef(value: unknown, seen = new Set<object>()): boolean {
  if (value === null || typeof value !== "object" || seen.has(value)) return false;
  seen.add(value);
  if (Array.isArray(value)) return value.some((item) => hasRef(item, seen));
  if (Object.hasOwn(value, "$ref")) return true;
  for (const key in value) {
    if (hasRef((value as Record<string, unknown>)[key], seen)) return true;
  }
  return false;
}

/**
 * Whether the file may hold a $ref. The resolver walks every node of the document, slow for a
 * large one, and a description with no $ref needs none of it: most texts tell at once, and only
 * one that escapes characters in its keys is searched member by member.
 */
function mayHaveRefs(text: string, data: Json): boolean {
  if (text.includes("$ref")) return true;
  return /\\(u0024|x24|U00000024)/i.test(text) && hasRef(data);
}

async function resolveRefs(data: Json, skipped: Converted["skipped"]): Promise<Json> {
  try {
    // Circular $refs become circular objects; the example maker stops where one repeats.
    return await dereference<Json>(data, { resolve: { external: false } });
  } catch (error) {
    skipped.push({
      item: coreT("imports.item.references"),
      reason: coreT("imports.reason.refs", {
        error: error instanceof Error ? error.message : String(error),
      }),
    });
    return data;
  }
}

async function convertData(data: Json, text: string, fileName: string): Promise<Conversion> {
  if (data.format === PROJECT_FORMAT && data.version === 1) {
    const doc = readProjectDocument(data);
    return "error" in doc ? doc : { format: "Tessarin project", document: doc, skipped: [] };
  }
  if (isPostmanCollection(data)) return convertPostman(data);
  if (isInsomniaExport(data)) return convertInsomnia(data);
  const version = openApiVersion(data);
  if (version) {
    const skipped: Converted["skipped"] = [];
    const resolved = mayHaveRefs(text, data) ? await resolveRefs(data, skipped) : data;
    const converted = convertOpenApi(resolved, version);
    return { ...converted, skipped: [...skipped, ...converted.skipped] };
  }
  if (isHar(data)) return convertHar(data, baseName(fileName));
  return { error: olderFormat(data) ?? coreT("imports.unsupported") };
}

/** Secret values never reach the database from a file: the variable stays, its value goes. */
function withoutSecretValues(converted: Converted): Converted {
  for (const environment of converted.document.environments) {
    for (const variable of environment.variables) {
      if (variable.secret && variable.value !== "") {
        variable.value = "";
        converted.skipped.push({
          item: coreT("imports.item.variable", {
            environment: environment.name,
            variable: variable.name,
          }),
          reason: coreT("imports.reason.secret"),
        });
      }
    }
  }
  return converted;
}

export async function convertText(text: string, fileName: string): Promise<Conversion> {
  const parsed = parseText(text);
  if ("error" in parsed) return parsed;
  if (!isObject(parsed.data)) return { error: coreT("imports.unsupported") };
  const converted = await convertData(parsed.data, text, fileName);
  return "error" in converted ? converted : withoutSecretValues(converted);
}
