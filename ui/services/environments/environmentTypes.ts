// Environments: named sets of variables per project, stored in `environments`.
//
// `environments.variables` holds a JSON array, one object per variable, in table order:
//   [{"name": "host", "value": "127.0.0.1:8080", "enabled": true, "secret": false}, ...]
// - `name`: text without spaces or braces (see isValidVariableName).
// - `value`: the text put in place of {{name}} when the request is sent. For a secret kept in the
//   desktop's keyring, the stored value is "" and `stored` is "keyring": the value lives there,
//   keyed by project, environment and name, never in the database.
// - `enabled`: false keeps the variable in the table without using it.
// - `secret`: masked in the editor; kept in the keyring when the desktop has one.
// Rows that do not have this shape are dropped when read (see parseVariables).
import type { EnvironmentRow, EnvironmentVariable } from "../../types/environment";

export type { Environment, EnvironmentRow, EnvironmentVariable } from "../../types/environment";

function isVariable(value: unknown): value is EnvironmentVariable {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.name === "string" &&
    typeof v.value === "string" &&
    typeof v.enabled === "boolean" &&
    typeof v.secret === "boolean" &&
    (v.stored === undefined || v.stored === "keyring")
  );
}

/** The variables of a stored `variables` text; anything that is not a well-formed row is dropped. */
export function parseVariables(text: unknown): EnvironmentVariable[] {
  if (typeof text !== "string") return [];
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? list.filter(isVariable) : [];
  } catch {
    return [];
  }
}

export function isEnvironmentRow(value: unknown): value is EnvironmentRow {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Record<string, unknown>;
  return (
    typeof r.id === "string" &&
    typeof r.project_id === "string" &&
    typeof r.name === "string" &&
    typeof r.variables === "string"
  );
}

/** A name usable as {{name}}: not empty, no white space, no braces, not starting with "$". */
export function isValidVariableName(name: string): boolean {
  return /^[^\s{}$][^\s{}]*$/u.test(name);
}
