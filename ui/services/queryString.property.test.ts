// Properties of the URL field and the query rows: what is built reads back as the same rows.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { ParamEntry } from "../types/request";
import { assembleRequest } from "./requestParts/assemble";
import { noAuth } from "./requestParts/auth";
import { propertyRuns } from "../tests/helpers/propertyRuns";
import {
  applyUrlEdit,
  buildQueryString,
  fieldQueryString,
  joinUrl,
  sentUrlAsField,
} from "./queryString";

// Any UTF-16 text, weighted towards what splits or escapes a query.
const text = fc.string({
  unit: fc.oneof(
    fc.constantFrom(..."&=?#+% %2%41%zz/;".split(""), "%25", "%3D", "é", "😀"),
    fc.string({ unit: "binary", minLength: 1, maxLength: 1 }),
  ),
});
const key = text.filter((k) => k !== "");
const base = fc.constantFrom("http://127.0.0.1/a", "https://h:8080/p/q", "h/x");
const fragment = fc.option(
  text.map((f) => `#${f}`),
  { nil: "" },
);

let ids = 0;
const newId = () => `new-${++ids}`;
const row = (r: Partial<ParamEntry>): ParamEntry => ({
  id: `row-${++ids}`,
  key: "",
  value: "",
  description: "",
  is_active: 1,
  request_id: "r",
  ...r,
});
const shownRows = fc.array(fc.record({ key, value: text }).map(row), { maxLength: 6 });
const anyRows = fc.array(
  fc
    .record({
      key: fc.oneof(key, fc.constant("")),
      value: text,
      description: fc.oneof(text, fc.constant(null)),
      is_active: fc.constantFrom(0, 1),
    })
    .map(row),
  { maxLength: 6 },
);
const draft = {
  method: "GET",
  url: "http://h/",
  headers: [],
  bodyType: "none",
  body: "",
  options: { timeout_ms: 0, follow_redirects: false, max_redirects: 10, verify_tls: true },
};
const pairs = (rows: readonly ParamEntry[]) => rows.map((p) => [p.key, p.value]);

describe("query rows and the URL", () => {
  it("rows shown in the field read back as the same keys and values, fragment kept last", () => {
    fc.assert(
      fc.property(base, shownRows, fragment, (url, rows, hash) => {
        const field = joinUrl(url + hash, fieldQueryString(rows));
        expect(field.endsWith(hash)).toBe(true);
        const edit = applyUrlEdit(field, [], "r", newId);
        expect(pairs(edit.params)).toEqual(pairs(rows));
        expect(edit.url).toBe(url + hash);
      }),
      propertyRuns(),
    );
  });

  it("rows as sent read back as the same keys and values", () => {
    fc.assert(
      fc.property(base, shownRows, fragment, (url, rows, hash) => {
        const sent = joinUrl(url + hash, buildQueryString(rows));
        expect(sent.endsWith(hash)).toBe(true);
        const edit = applyUrlEdit(sentUrlAsField(sent), [], "r", newId);
        expect(pairs(edit.params)).toEqual(pairs(rows));
        expect(edit.url).toBe(url + hash);
      }),
      propertyRuns(),
    );
  });

  it("any UTF-16 text builds a query; a lone surrogate reads back as U+FFFD", () => {
    const units = fc.string({
      unit: fc.integer({ min: 0, max: 0xffff }).map((c) => String.fromCharCode(c)),
    });
    const wellFormed = (t: string) => t.replace(/\p{Cs}/gu, "\uFFFD");
    fc.assert(
      fc.property(
        fc.array(fc.record({ key: units.filter((k) => k !== ""), value: units }).map(row)),
        (rows) => {
          const sent = "http://h/" + buildQueryString(rows);
          const edit = applyUrlEdit(sentUrlAsField(sent), [], "r", newId);
          expect(pairs(edit.params)).toEqual(
            rows.map((p) => [wellFormed(p.key), wellFormed(p.value)]),
          );
          const auth = {
            ...noAuth,
            type: "apikey" as const,
            key: rows[0]?.key ?? "k",
            addTo: "query" as const,
          };
          const assembled = assembleRequest({ ...draft, params: rows, auth }, "r");
          expect("error" in assembled).toBe(false);
        },
      ),
      propertyRuns(),
    );
  });

  it("the field's own text applied as an edit changes no row", () => {
    fc.assert(
      fc.property(base, anyRows, fragment, (url, rows, hash) => {
        const field = joinUrl(url + hash, fieldQueryString(rows));
        const edit = applyUrlEdit(field, rows, "r", newId);
        expect(edit.params).toEqual(rows);
        expect(edit.url).toBe(url + hash);
      }),
      propertyRuns(),
    );
  });
});
