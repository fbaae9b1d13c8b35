// Label colour of each HTTP method; the key order is the order of every method choice.
// The colours are style-sheet variables so that each theme gives its own, readable shade.
export const methodColors: Readonly<Record<string, string>> = Object.freeze({
  GET: "var(--method-get)",
  POST: "var(--method-post)",
  PUT: "var(--method-put)",
  DELETE: "var(--method-delete)",
  PATCH: "var(--method-patch)",
  HEAD: "var(--method-head)",
  OPTIONS: "var(--method-options)",
});

export const METHODS: readonly string[] = Object.keys(methodColors);

/** The method's colour, or undefined so the label keeps the surrounding colour. */
export function methodColor(method: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(methodColors, method)
    ? methodColors[method]
    : undefined;
}

const SHORT: Readonly<Record<string, string>> = { DELETE: "DEL", OPTIONS: "OPT" };
const LABEL_CHARS = 5;

/** The method as its narrow label column shows it: "DEL", "OPT", others cut to five letters. */
export function methodShortLabel(method: string): string {
  const upper = method.toUpperCase();
  return SHORT[upper] ?? upper.slice(0, LABEL_CHARS);
}
