// Properties of {{name}} substitution: plain text passes untouched, values go in once, never
// read again, and every name without a value is reported.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { propertyRuns } from "../../tests/helpers/propertyRuns";
import { substituteDeep } from "./resolveOutgoing";
import { substitute } from "./substitute";

const text = fc.string({
  unit: fc.oneof(
    fc.constantFrom("{", "}", "{{", "}}", "$", " ", "\n"),
    fc.string({ unit: "binary", minLength: 1, maxLength: 1 }),
  ),
});
// Names as a row can hold them: no braces, no blanks around, not a dynamic "$" name.
const name = fc
  .string({ minLength: 1, maxLength: 8 })
  .filter((n) => !/[{}]/.test(n) && n.trim() === n && n !== "" && !n.startsWith("$"));
const literal = text.filter((t) => !/[{}]/.test(t));
// A value may itself hold placeholders, known or not.
const value = fc.oneof(
  text,
  name.map((n) => `{{${n}}}`),
);

const fixed = { uuid: () => "u", now: () => 0, randomInt: () => 4 };

describe("variable substitution", () => {
  it("a text without {{ is unchanged and names nothing", () => {
    fc.assert(
      fc.property(
        text.filter((t) => !t.includes("{{")),
        fc.dictionary(name, value),
        (t, dict) => {
          const r = substitute(t, new Map(Object.entries(dict)), fixed);
          expect(r).toEqual({ text: t, unknown: [] });
          expect(substituteDeep({ [t]: [t] }, new Map(Object.entries(dict)), fixed).value).toEqual({
            [t]: [t],
          });
        },
      ),
      propertyRuns(),
    );
  });

  it("each placeholder takes its value once; names without one stay and are reported", () => {
    fc.assert(
      fc.property(
        fc.array(fc.tuple(literal, name, fc.constantFrom("", " ", "  "))),
        literal,
        fc.dictionary(name, value),
        (pieces, tail, dict) => {
          const values = new Map(Object.entries(dict));
          const input = pieces.map(([l, n, pad]) => `${l}{{${pad}${n}${pad}}}`).join("") + tail;
          const expected =
            pieces.map(([l, n, pad]) => l + (values.get(n) ?? `{{${pad}${n}${pad}}}`)).join("") +
            tail;
          const unknown = [...new Set(pieces.map(([, n]) => n).filter((n) => !values.has(n)))];
          expect(substitute(input, values, fixed)).toEqual({ text: expected, unknown });
        },
      ),
      propertyRuns(),
    );
  });
});
