import { describe, expect, it } from "vitest";
import type { ParamEntry } from "../types/request";
import { applyUrlEdit, buildQueryString, parseParams } from "./queryString";

const row = (
  id: string,
  key: string,
  value: string,
  is_active = 1,
  description = "",
): ParamEntry => ({
  id,
  key,
  value,
  is_active,
  description,
  request_id: "r1",
});

function counter(): () => string {
  let n = 0;
  return () => `new-${++n}`;
}

describe("the URL field and the parameter rows", () => {
  // text typed into the field, current rows -> base URL, rows (id:key=value), field drawn again
  const cases: Array<{
    name: string;
    text: string;
    current?: ParamEntry[];
    url: string;
    rows: string[];
    field: string;
  }> = [
    {
      name: "no query gives no rows",
      text: "http://h/p",
      url: "http://h/p",
      rows: [],
      field: "http://h/p",
    },
    {
      name: "a trailing ? gives no rows and leaves the field",
      text: "http://h/?",
      url: "http://h/",
      rows: [],
      field: "http://h/",
    },
    {
      name: "a pasted query gives one active row per piece",
      text: "http://h/p?a=1&b=2",
      url: "http://h/p",
      rows: ["new-1:a=1", "new-2:b=2"],
      field: "http://h/p?a=1&b=2",
    },
    {
      name: "a row that still matches keeps its id and description",
      text: "http://h/?a=1&b=22",
      current: [row("A", "a", "1", 1, "first"), row("B", "b", "2")],
      url: "http://h/",
      rows: ["A:a=1", "new-1:b=22"],
      field: "http://h/?a=1&b=22",
    },
    {
      name: "inactive rows are dropped by an edit of the field",
      text: "http://h/?a=1x",
      current: [row("A", "a", "1"), row("B", "b", "2", 0)],
      url: "http://h/",
      rows: ["new-1:a=1x"],
      field: "http://h/?a=1x",
    },
    {
      name: "a trailing & gives a row with an empty key that the field does not show",
      text: "http://h/?a=1&",
      url: "http://h/",
      rows: ["new-1:a=1", "new-2:="],
      field: "http://h/?a=1",
    },
    {
      name: "a value with = and ? keeps them",
      text: "http://h/?t=YQ==&next=/x?y=1",
      url: "http://h/",
      rows: ["new-1:t=YQ==", "new-2:next=/x?y=1"],
      field: "http://h/?t=YQ==&next=/x?y=1",
    },
    {
      name: "spaces, unicode and # stay as typed",
      text: "http://h/ü p?q=a b#c&é=ß",
      url: "http://h/ü p",
      rows: ["new-1:q=a b#c", "new-2:é=ß"],
      field: "http://h/ü p?q=a b#c&é=ß",
    },
    {
      name: "a repeated pair takes the matching row once and a new id after that",
      text: "http://h/?a=1&a=1&a=1",
      current: [row("A", "a", "1", 1, "d")],
      url: "http://h/",
      rows: ["A:a=1", "new-1:a=1", "new-2:a=1"],
      field: "http://h/?a=1&a=1&a=1",
    },
    {
      name: "two stored rows with the same pair both keep their ids",
      text: "http://h/?a=1&a=1",
      current: [row("A", "a", "1"), row("A2", "a", "1")],
      url: "http://h/",
      rows: ["A:a=1", "A2:a=1"],
      field: "http://h/?a=1&a=1",
    },
  ];

  it.each(cases)("$name", ({ text, current, url, rows, field }) => {
    const edit = applyUrlEdit(text, current ?? [], "r1", counter());
    expect(edit.url).toBe(url);
    expect(edit.params.map((p) => `${p.id}:${p.key}=${p.value}`)).toEqual(rows);
    expect(edit.params.every((p) => p.is_active === 1 && p.request_id === "r1")).toBe(true);
    expect(edit.url + buildQueryString(edit.params)).toBe(field);
  });

  it("keeps the description of a matched row and gives new rows an empty one", () => {
    const edit = applyUrlEdit("x?a=1&b=2", [row("A", "a", "1", 1, "kept")], "r1", counter());
    expect(edit.params.map((p) => p.description)).toEqual(["kept", ""]);
  });

  it("builds the query from active rows with a key, unencoded, in list order", () => {
    expect(buildQueryString(undefined)).toBe("");
    expect(buildQueryString([])).toBe("");
    expect(buildQueryString([row("1", "", "v"), row("2", "c", "3", 0)])).toBe("");
    expect(
      buildQueryString([row("1", "a", "1"), row("2", "b", "x y"), row("3", "c", "3", 0)]),
    ).toBe("?a=1&b=x y");
  });
});

describe("reading a record's params", () => {
  it.each([
    ["a missing value", undefined, 0],
    ["an empty text", "", 0],
    ["a text that is not JSON", "[{", 0],
    ["JSON that is not a list", '{"id":"x"}', 0],
    ["the load query's empty list", "[]", 0],
  ])("gives an empty list for %s", (_name, raw, length) => {
    expect(parseParams(raw)).toHaveLength(length);
  });

  it("reads stored rows and gives repeated ids new ones", () => {
    const rows = parseParams(
      JSON.stringify([
        { id: "A", key: "a", value: "1", description: null, is_active: 0 },
        { id: "A", key: "b", value: 2, description: "d", is_active: 1 },
      ]),
    );
    expect(rows.map((r) => [r.key, r.value, r.description, r.is_active])).toEqual([
      ["a", "1", null, 0],
      ["b", "2", "d", 1],
    ]);
    expect(rows[0].id).toBe("A");
    expect(rows[1].id).not.toBe("A");
  });
});
