// The send path's one call: the selected environment applied to every part of a request.
import { selectedEnvironment } from "../../stores/EnvironmentStore";
import type { ParamEntry } from "../../types/request";
import { substituteDeep, substituteParams, type Resolved } from "./resolveOutgoing";
import { systemDynamicValues, variableValues, type DynamicValues } from "./substitute";

export interface OutgoingParts {
  url: string;
  params: ParamEntry[];
  [part: string]: unknown;
}

/**
 * Substitutes {{name}} in the URL, the query rows (values percent-encoded), and every text of
 * the other parts (headers, auth, bodies) with the project's chosen environment, read now.
 */
export function applyEnvironment<T extends OutgoingParts>(
  projectId: string,
  parts: T,
  dynamic: DynamicValues = systemDynamicValues,
): Resolved<T> {
  const values = variableValues(selectedEnvironment(projectId)?.variables ?? []);
  const { params, ...rest } = parts;
  const other = substituteDeep(rest, values, dynamic);
  const query = substituteParams(params, values, dynamic);
  const unknown = [...other.unknown];
  for (const name of query.unknown) if (!unknown.includes(name)) unknown.push(name);
  return { value: { ...other.value, params: query.value } as T, unknown };
}

/** The toast text for a send stopped by names without a value. */
export function unknownVariablesMessage(names: readonly string[]): string {
  const list = names.map((n) => `{{${n}}}`).join(", ");
  return names.length === 1 ? `Unknown variable: ${list}` : `Unknown variables: ${list}`;
}
