// The project file of our own (described in docs/project-file-format.md): the shape every
// import is converted into before anything is written, and the guard that checks a file of ours.
import * as v from "valibot";
import { defaultOptions } from "../requestParts/options";
import { coreT } from "../../i18n/core";
import { firstFaultText } from "../firstFaultText";

export const PROJECT_FORMAT = "tessarin-project";
export const PROJECT_FORMAT_VERSION = 1;

const text = v.string();
const nullableNumber = v.nullable(v.number());
const nullableFlag = v.nullable(v.boolean());

const param = v.object({ key: text, value: text, description: text, enabled: v.boolean() });
const header = v.object({ key: text, value: text, enabled: v.boolean() });

const auth = v.variant("type", [
  v.object({ type: v.literal("none") }),
  v.object({ type: v.literal("bearer"), token: text }),
  v.object({ type: v.literal("basic"), username: text, password: text }),
  v.object({
    type: v.literal("apikey"),
    key: text,
    value: text,
    add_to: v.picklist(["header", "query"]),
  }),
]);

const formField = v.object({
  name: text,
  value: text,
  kind: v.picklist(["text", "file"]),
  file: v.nullable(text),
  enabled: v.boolean(),
});

const body = v.variant("type", [
  v.object({ type: v.literal("none") }),
  v.object({ type: v.literal("json"), text }),
  v.object({ type: v.literal("raw"), content_type: text, text }),
  v.object({ type: v.literal("x-www-form-urlencoded"), fields: v.array(formField) }),
  v.object({ type: v.literal("form-data"), fields: v.array(formField) }),
  v.object({ type: v.literal("binary"), path: v.nullable(text) }),
]);

const options = v.object({
  timeout_ms: nullableNumber,
  follow_redirects: nullableFlag,
  max_redirects: nullableNumber,
  verify_tls: nullableFlag,
});

const request = v.object({
  name: text,
  method: text,
  url: text,
  params: v.array(param),
  headers: v.array(header),
  auth,
  body,
  options,
});

export type FolderDoc = { name: string; folders: FolderDoc[]; requests: RequestDoc[] };
const folder: v.GenericSchema<FolderDoc> = v.object({
  name: text,
  folders: v.array(v.lazy(() => folder)),
  requests: v.array(request),
});

const variable = v.object({ name: text, value: text, enabled: v.boolean(), secret: v.boolean() });
const environment = v.object({ name: text, variables: v.array(variable) });

export const projectDocument = v.object({
  format: v.literal(PROJECT_FORMAT),
  version: v.literal(PROJECT_FORMAT_VERSION),
  project: v.object({ name: text, description: text, icon_color: text }),
  folders: v.array(folder),
  requests: v.array(request),
  environments: v.array(environment),
});

export type ProjectDocument = v.InferOutput<typeof projectDocument>;
/** The guards of one request and one environment, for files that hold one each. */
export { request as requestDocument, environment as environmentDocument };
export type RequestDoc = v.InferOutput<typeof request>;
export type AuthDoc = v.InferOutput<typeof auth>;
export type BodyDoc = v.InferOutput<typeof body>;
export type FormFieldDoc = v.InferOutput<typeof formField>;
export type ParamDoc = v.InferOutput<typeof param>;
export type HeaderDoc = v.InferOutput<typeof header>;
export type OptionsDoc = v.InferOutput<typeof options>;
export type EnvironmentDoc = v.InferOutput<typeof environment>;
export type VariableDoc = v.InferOutput<typeof variable>;

/** A request with nothing but what is given; the rest empty, as a new request has it. */
export function newRequestDoc(
  parts: Partial<RequestDoc> & { name: string; url: string },
): RequestDoc {
  return {
    method: "GET",
    params: [],
    headers: [],
    auth: { type: "none" },
    body: { type: "none" },
    options: { ...defaultOptions },
    ...parts,
  };
}

/** An empty project document under `name`. */
export function newProjectDoc(name: string, description = ""): ProjectDocument {
  return {
    format: PROJECT_FORMAT,
    version: PROJECT_FORMAT_VERSION,
    project: { name, description, icon_color: "" },
    folders: [],
    requests: [],
    environments: [],
  };
}

/** The first fault of a file that claims to be ours, as a short sentence. */
export function readProjectDocument(value: unknown): ProjectDocument | { error: string } {
  const result = v.safeParse(projectDocument, value);
  if (result.success) return result.output;
  return { error: coreT("errors.projectFile", { fault: firstFaultText(result.issues) }) };
}
