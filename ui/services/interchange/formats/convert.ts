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

export type Conversion = Converted | { error: string };

const UNSUPPORTED =
  "The file is not a format Tessarin imports (a Tessarin project, a Postman collection v2.0 or v2.1, an Insomnia export v4, an OpenAPI 3 or Swagger 2.0 description, or a HAR 1.2 archive)";

function parseText(text: string): { data: unknown } | { error: string } {
  const clean = text.replace(/^\uFEFF/, "");
  if (clean.trim() === "") return { error: "The file is empty" };
  try {
    return { data: JSON.parse(clean) as unknown };
  } catch (jsonError) {
    // A file that starts like JSON is JSON: its own error says more than YAML's would.
    if (/^\s*[[{]/.test(clean)) {
      return { error: `The file is not valid JSON: ${(jsonError as Error).message}` };
    }
  }
  try {
    return { data: parseYaml(clean, { maxAliasCount: 1000 }) as unknown };
  } catch (yamlError) {
    return { error: `The file is neither JSON nor YAML: ${(yamlError as Error).message}` };
  }
}

/** Why a file that looks like a known format is not one we read. */
function olderFormat(data: Json): string | null {
  if (data.format === PROJECT_FORMAT) {
    return `This project file has version ${str(data.version, "?")}; this Tessarin reads version 1`;
  }
  if (Array.isArray(data.requests) && typeof data.name === "string" && data.order !== undefined) {
    return "Postman collections v1 are not supported; export the collection as v2.1";
  }
  if (data._type === "export") {
    return `Insomnia export format ${str(data.__export_format, "?")} is not supported; export as format 4`;
  }
  if (data.openapi !== undefined || data.swagger !== undefined) {
    return `API description version ${str(data.openapi ?? data.swagger)} is not supported`;
  }
  return null;
}

async function resolveRefs(data: Json, skipped: Converted["skipped"]): Promise<Json> {
  try {
    // Circular $refs become circular objects; the example maker stops where one repeats.
    return await dereference<Json>(data, { resolve: { external: false } });
  } catch (error) {
    skipped.push({
      item: "References",
      reason: `some $refs could not be resolved: ${error instanceof Error ? error.message : String(error)}`,
    });
    return data;
  }
}

async function convertData(data: Json, fileName: string): Promise<Conversion> {
  if (data.format === PROJECT_FORMAT && data.version === 1) {
    const doc = readProjectDocument(data);
    return "error" in doc ? doc : { format: "Tessarin project", document: doc, skipped: [] };
  }
  if (isPostmanCollection(data)) return convertPostman(data);
  if (isInsomniaExport(data)) return convertInsomnia(data);
  const version = openApiVersion(data);
  if (version) {
    const skipped: Converted["skipped"] = [];
    const converted = convertOpenApi(await resolveRefs(data, skipped), version);
    return { ...converted, skipped: [...skipped, ...converted.skipped] };
  }
  if (isHar(data)) return convertHar(data, baseName(fileName));
  return { error: olderFormat(data) ?? UNSUPPORTED };
}

/** Secret values never reach the database from a file: the variable stays, its value goes. */
function withoutSecretValues(converted: Converted): Converted {
  for (const environment of converted.document.environments) {
    for (const variable of environment.variables) {
      if (variable.secret && variable.value !== "") {
        variable.value = "";
        converted.skipped.push({
          item: `Environment "${environment.name}", variable "${variable.name}"`,
          reason: "secret value not imported; enter it again",
        });
      }
    }
  }
  return converted;
}

export async function convertText(text: string, fileName: string): Promise<Conversion> {
  const parsed = parseText(text);
  if ("error" in parsed) return parsed;
  if (!isObject(parsed.data)) return { error: UNSUPPORTED };
  const converted = await convertData(parsed.data, fileName);
  return "error" in converted ? converted : withoutSecretValues(converted);
}
