// Puts variable values in place of {{name}} in the text of an outgoing request.

const PLACEHOLDER = /\{\{\s*([^{}\s][^{}]*?)\s*\}\}/g;

export interface DynamicValues {
  uuid: () => string;
  /** Milliseconds since the Unix epoch. */
  now: () => number;
  randomInt: () => number;
}

export const systemDynamicValues: DynamicValues = {
  uuid: () => crypto.randomUUID(),
  now: () => Date.now(),
  randomInt: () => Math.floor(Math.random() * 1001),
};

function dynamicValue(name: string, dynamic: DynamicValues): string | undefined {
  switch (name) {
    case "$uuid":
      return dynamic.uuid();
    case "$timestamp":
      return String(Math.floor(dynamic.now() / 1000));
    case "$isoTimestamp":
      return new Date(dynamic.now()).toISOString();
    case "$randomInt":
      return String(dynamic.randomInt());
    default:
      return undefined;
  }
}

export interface Substitution {
  text: string;
  /** Names used in the text that have no value, in order of first use. */
  unknown: string[];
}

/**
 * Replaces each {{name}} by its value, once: a value that itself holds {{other}} is put in as
 * it stands, so there is no recursion and no loop. `encode` is applied to the inserted values
 * only (percent-encoding where they land in a query). Unknown names are left in the text and
 * reported.
 */
export function substitute(
  text: string,
  values: ReadonlyMap<string, string>,
  dynamic: DynamicValues = systemDynamicValues,
  encode: (value: string) => string = (value) => value,
): Substitution {
  const unknown: string[] = [];
  const out = text.replace(PLACEHOLDER, (whole, name: string) => {
    const value = name.startsWith("$") ? dynamicValue(name, dynamic) : values.get(name);
    if (value === undefined) {
      if (!unknown.includes(name)) unknown.push(name);
      return whole;
    }
    return encode(value);
  });
  return { text: out, unknown };
}

/** The {{name}} placeholders of a text with their positions, for highlighting. */
export function placeholders(text: string): Array<{ name: string; start: number; end: number }> {
  return [...text.matchAll(PLACEHOLDER)].map((m) => ({
    name: m[1],
    start: m.index,
    end: m.index + m[0].length,
  }));
}

/** The values of the enabled variables; the last enabled row of a name wins. */
export function variableValues(
  variables: ReadonlyArray<{ name: string; value: string; enabled: boolean }>,
): Map<string, string> {
  const map = new Map<string, string>();
  for (const v of variables) if (v.enabled && v.name !== "") map.set(v.name, v.value);
  return map;
}
