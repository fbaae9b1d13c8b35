// A file's text to a project document: read as JSON or YAML, its format recognised, converted.
// Runs in the import worker (importWorker.ts); every failure is a sentence for the user.
import { parse as parseYaml } from "yaml";
import { PROJECT_FORMAT, readProjectDocument } from "../projectDocument";
import { baseName, isObject, str, type Converted, type Json } from "./common";
import { convertHar, isHar } from "./har";
import { convertInsomnia, isInsomniaExport } from "./insomnia";
import { convertOpenApi, openApiVersion } from "./openapi";
import { convertPostman, isPostmanCollection } from "./postman";
import { localReferences } from "./refs";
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

function convertData(data: Json, fileName: string): Conversion {
  if (data.format === PROJECT_FORMAT && data.version === 1) {
    const doc = readProjectDocument(data);
    return "error" in doc ? doc : { format: "Tessarin project", document: doc, skipped: [] };
  }
  if (isPostmanCollection(data)) return convertPostman(data);
  if (isInsomniaExport(data)) return convertInsomnia(data);
  const version = openApiVersion(data);
  if (version) {
    const skipped: Converted["skipped"] = [];
    const converted = convertOpenApi(data, version, localReferences(data, skipped));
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

export function convertText(text: string, fileName: string): Conversion {
  const parsed = parseText(text);
  if ("error" in parsed) return parsed;
  if (!isObject(parsed.data)) return { error: coreT("imports.unsupported") };
  const converted = convertData(parsed.data, fileName);
  return "error" in converted ? converted : withoutSecretValues(converted);
}
