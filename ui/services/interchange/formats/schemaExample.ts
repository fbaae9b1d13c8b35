// An example value for a JSON schema: its own example or default when it gives one, else one
// made from its type. A schema that refers to itself (directly, or through a $ref left in
// place) ends in null instead of looping; depth is capped for the same reason.
import { arr, isObject, obj, str, type Json } from "./common";
import { asWritten, type Resolve } from "./refs";

const MAX_DEPTH = 12;

const byFormat: Record<string, unknown> = {
  "date-time": "2026-01-01T00:00:00Z",
  date: "2026-01-01",
  email: "user@example.com",
  uuid: "00000000-0000-4000-8000-000000000000",
  uri: "https://example.com",
  binary: "",
};

function fromType(schema: Json, resolve: Resolve, trail: Set<object>, depth: number): unknown {
  const type = Array.isArray(schema.type)
    ? str(schema.type.find((t) => t !== "null"))
    : str(schema.type);
  if (type === "object" || (type === "" && isObject(schema.properties))) {
    const out: Json = {};
    for (const [name, property] of Object.entries(obj(schema.properties))) {
      out[name] = schemaExample(property, resolve, trail, depth + 1);
    }
    return out;
  }
  switch (type) {
    case "array":
      return schema.items === undefined
        ? []
        : [schemaExample(schema.items, resolve, trail, depth + 1)];
    case "string":
      return byFormat[str(schema.format)] ?? "string";
    case "integer":
    case "number":
      return typeof schema.minimum === "number" ? schema.minimum : 0;
    case "boolean":
      return true;
    default:
      return null;
  }
}

/** `resolve` follows the $refs the schema and its parts may be. */
export function schemaExample(
  written: unknown,
  resolve: Resolve = asWritten,
  trail = new Set<object>(),
  depth = 0,
): unknown {
  const schema = resolve(written);
  if (!isObject(schema) || depth > MAX_DEPTH || trail.has(schema) || "$ref" in schema) return null;
  if (schema.example !== undefined) return schema.example;
  if (Array.isArray(schema.examples) && schema.examples.length > 0) return schema.examples[0];
  if (schema.default !== undefined) return schema.default;
  if (Array.isArray(schema.enum) && schema.enum.length > 0) return schema.enum[0];
  if (schema.const !== undefined) return schema.const;
  // The trail holds the schemas being expanded: added on the way in, taken out on the way
  // back, rather than copied at every level of every example.
  trail.add(schema);
  try {
    return fromParts(schema, resolve, trail, depth);
  } finally {
    trail.delete(schema);
  }
}

function fromParts(schema: Json, resolve: Resolve, trail: Set<object>, depth: number): unknown {
  if (Array.isArray(schema.allOf)) {
    const parts = arr(schema.allOf).map((part) => schemaExample(part, resolve, trail, depth + 1));
    return parts.every(isObject) ? Object.assign({}, ...parts) : (parts[0] ?? null);
  }
  for (const key of ["oneOf", "anyOf"]) {
    const first = arr(schema[key])[0];
    if (first !== undefined) return schemaExample(first, resolve, trail, depth + 1);
  }
  return fromType(schema, resolve, trail, depth);
}
