// Body types and how each keeps its content in `request_body.raw_data`.
//
// raw_data by body_type:
//   "none":                  null (nothing is sent)
//   "json":                  the JSON text as typed
//   "raw":                   {"content_type": text, "text": text}
//   "x-www-form-urlencoded": {"fields": [FormField, …]}
//   "form-data":             {"fields": [FormField, …]}   a field of kind "file" is a file part
//   "binary":                {"path": text | null}        the file that is the whole body
// FormField: {"id": text, "name": text, "value": text, "kind": "text" | "file",
//             "file": text | null (the chosen path), "enabled": boolean}
// Files are kept as absolute paths; the host reads them when the request is sent.

export const bodyTypes = [
  { id: "none", label: "None" },
  { id: "json", label: "JSON" },
  { id: "raw", label: "Text" },
  { id: "x-www-form-urlencoded", label: "Form URL-encoded" },
  { id: "form-data", label: "Multipart form" },
  { id: "binary", label: "Binary file" },
] as const;

export type BodyType = (typeof bodyTypes)[number]["id"];

export const textContentTypes = [
  "text/plain",
  "application/xml",
  "text/xml",
  "text/html",
  "application/javascript",
] as const;

export interface TextBody {
  content_type: string;
  text: string;
}

export interface FormField {
  id: string;
  name: string;
  value: string;
  kind: "text" | "file";
  file: string | null;
  enabled: boolean;
}

function parseObject(raw: string | null | undefined): Record<string, unknown> {
  if (!raw) return {};
  try {
    const parsed: unknown = JSON.parse(raw);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
      ? (parsed as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

export function parseTextBody(raw: string | null | undefined): TextBody {
  const o = parseObject(raw);
  return {
    content_type: typeof o.content_type === "string" ? o.content_type : "text/plain",
    text: typeof o.text === "string" ? o.text : "",
  };
}

export function parseFormFields(raw: string | null | undefined): FormField[] {
  const o = parseObject(raw);
  if (!Array.isArray(o.fields)) return [];
  return o.fields.flatMap((item: unknown) => {
    if (typeof item !== "object" || item === null) return [];
    const f = item as Record<string, unknown>;
    return [
      {
        id: typeof f.id === "string" ? f.id : crypto.randomUUID(),
        name: typeof f.name === "string" ? f.name : "",
        value: typeof f.value === "string" ? f.value : "",
        kind: f.kind === "file" ? ("file" as const) : ("text" as const),
        file: typeof f.file === "string" && f.file !== "" ? f.file : null,
        enabled: f.enabled !== false,
      },
    ];
  });
}

export function parseBinaryPath(raw: string | null | undefined): string | null {
  const o = parseObject(raw);
  return typeof o.path === "string" && o.path !== "" ? o.path : null;
}

export const serialiseTextBody = (body: TextBody): string => JSON.stringify(body);
export const serialiseFormFields = (fields: readonly FormField[]): string =>
  JSON.stringify({ fields });
export const serialiseBinaryPath = (path: string | null): string => JSON.stringify({ path });

export function isBlankField(f: FormField): boolean {
  return f.name === "" && f.value === "" && f.file === null;
}

export function blankField(newId: () => string = () => crypto.randomUUID()): FormField {
  return { id: newId(), name: "", value: "", kind: "text", file: null, enabled: true };
}

/** The fields with exactly one blank field at the end, as the tables show them. */
export function withTrailingBlankField(
  fields: readonly FormField[],
  newId?: () => string,
): FormField[] {
  const last = fields[fields.length - 1];
  if (last && isBlankField(last) && last.kind === "text") return [...fields];
  return [...fields, blankField(newId)];
}

/** application/x-www-form-urlencoded, as browsers serialise a form. */
export function encodeForm(pairs: ReadonlyArray<readonly [string, string]>): string {
  return new URLSearchParams(pairs.map(([k, v]) => [k, v])).toString();
}
