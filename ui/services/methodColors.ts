// Label colour of each HTTP method; the key order is the order of every method choice.
export const methodColors: Readonly<Record<string, string>> = Object.freeze({
  GET: "#16a34a",
  POST: "#2563eb",
  PUT: "#fb923c",
  DELETE: "#f87171",
  PATCH: "#c084fc",
  HEAD: "#9ca3af",
  OPTIONS: "#4b5563",
});

export const METHODS: readonly string[] = Object.keys(methodColors);

/** The method's colour, or undefined so the label keeps the surrounding colour. */
export function methodColor(method: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(methodColors, method)
    ? methodColors[method]
    : undefined;
}
