import { describe, expect, it } from "vitest";
import type { ParamEntry } from "../types/request";
import {
  applyUrlEdit,
  buildQueryString,
  fieldQueryString,
  joinUrl,
  parseParams,
} from "./queryString";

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

const show = (rows: ParamEntry[]) =>
  rows.map((p) => `${p.id}:${p.key}=${p.value}${p.is_active ? "" : " (off)"}`);

describe("the URL field and the parameter rows", () => {
  // text typed into the field, current rows -> stored URL, rows, field drawn again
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
      name: "a trailing ? gives no rows",
      text: "http://h/?",
      url: "http://h/",
      rows: [],
      field: "http://h/",
    },
    {
      name: "a pasted query gives one active row per piece, before the trailing blank row",
      text: "http://h/p?a=1&b=2",
      current: [row("Z", "", "")],
      url: "http://h/p",
      rows: ["new-1:a=1", "new-2:b=2", "Z:="],
      field: "http://h/p?a=1&b=2",
    },
    {
      name: "a changed value updates its row in place, keeping id and description",
      text: "http://h/?a=1&b=22",
      current: [row("A", "a", "1", 1, "first"), row("B", "b", "2", 1, "second")],
      url: "http://h/",
      rows: ["A:a=1", "B:b=22"],
      field: "http://h/?a=1&b=22",
    },
    {
      name: "unticked rows, rows without a key and the blank row survive an edit",
      text: "http://h/?a=1x",
      current: [
        row("A", "a", "1"),
        row("B", "b", "2", 0),
        row("C", "", "orphan"),
        row("Z", "", ""),
      ],
      url: "http://h/",
      rows: ["A:a=1x", "B:b=2 (off)", "C:=orphan", "Z:="],
      field: "http://h/?a=1x",
    },
    {
      name: "a piece added in the middle becomes a new row there",
      text: "http://h/?a=1&n=9&b=2",
      current: [row("A", "a", "1"), row("B", "b", "2")],
      url: "http://h/",
      rows: ["A:a=1", "new-1:n=9", "B:b=2"],
      field: "http://h/?a=1&n=9&b=2",
    },
    {
      name: "a piece removed from the field removes its row only",
      text: "http://h/?b=2",
      current: [row("A", "a", "1"), row("X", "x", "0", 0), row("B", "b", "2")],
      url: "http://h/",
      rows: ["X:x=0 (off)", "B:b=2"],
      field: "http://h/?b=2",
    },
    {
      name: "a trailing & or a piece without a key adds no row",
      text: "http://h/?a=1&=v&",
      url: "http://h/",
      rows: ["new-1:a=1"],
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
      name: "escapes in the field are read back as text; spaces, + and unicode stay as typed",
      text: "http://h/?new%20key=v%26%3D?%23&a+b=ß é&p=100%",
      url: "http://h/",
      rows: ["new-1:new key=v&=?#", "new-2:a+b=ß é", "new-3:p=100%"],
      field: "http://h/?new key=v%26=?%23&a+b=ß é&p=100%",
    },
    {
      name: "a fragment is kept at the end of the URL and the query goes in front of it",
      text: "http://h/echo?x=1#section",
      url: "http://h/echo#section",
      rows: ["new-1:x=1"],
      field: "http://h/echo?x=1#section",
    },
    {
      name: "a ? inside the fragment is part of the fragment",
      text: "http://h/echo#section?x=1",
      url: "http://h/echo#section?x=1",
      rows: [],
      field: "http://h/echo#section?x=1",
    },
    {
      name: "a repeated pair keeps each matched row and gives the extra a new id",
      text: "http://h/?a=1&a=1&a=1",
      current: [row("A", "a", "1", 1, "d"), row("A2", "a", "1")],
      url: "http://h/",
      rows: ["A:a=1", "A2:a=1", "new-1:a=1"],
      field: "http://h/?a=1&a=1&a=1",
    },
  ];

  it.each(cases)("$name", ({ text, current, url, rows, field }) => {
    const edit = applyUrlEdit(text, current ?? [], "r1", counter());
    expect(edit.url).toBe(url);
    expect(show(edit.params)).toEqual(rows);
    expect(joinUrl(edit.url, fieldQueryString(edit.params))).toBe(field);
    expect(new Set(edit.params.map((p) => p.id)).size).toBe(edit.params.length);
  });

  it("keeps descriptions of rows it updates and gives new rows an empty one", () => {
    const current = [row("A", "a", "1", 1, "kept"), row("B", "b", "2", 1, "also")];
    const edit = applyUrlEdit("x?a=1&b=3&c=4", current, "r1", counter());
    expect(edit.params.map((p) => p.description)).toEqual(["kept", "also", ""]);
  });

  it("typing one character at the end of the field and deleting it gives back the same rows", () => {
    const current = [
      row("A", "a", "1", 1, "d"),
      row("B", "b", "v&=?#", 1),
      row("C", "c", "3", 0),
      row("D", "", "no key", 1, "note"),
      row("Z", "", ""),
    ];
    const field = "http://h/" + fieldQueryString(current);
    const typed = applyUrlEdit(field + "x", current, "r1", counter());
    const back = applyUrlEdit(field, typed.params, "r1", counter());
    expect(back.params).toEqual(current);
  });
});

describe("the query string that is sent", () => {
  // rows -> query text, and what a server reading form data gets back
  it.each<[string, ParamEntry[], string]>([
    ["nothing for no rows", [], ""],
    ["nothing when no active row has a key", [row("1", "", "v"), row("2", "c", "3", 0)], ""],
    [
      "active rows in list order",
      [row("1", "a", "1"), row("2", "c", "3", 0), row("3", "b", "2")],
      "?a=1&b=2",
    ],
    [
      "spaces as + and reserved characters escaped",
      [row("1", "new key", "v&=?#")],
      "?new+key=v%26%3D%3F%23",
    ],
    ["a + and a % escaped", [row("1", "a+b", "100%")], "?a%2Bb=100%25"],
    ["unicode as UTF-8 escapes", [row("1", "ü", "ß é")], "?%C3%BC=%C3%9F+%C3%A9"],
    ["the characters browsers leave alone", [row("1", "k", "A-z_0.9*")], "?k=A-z_0.9*"],
    ["quotes and brackets escaped", [row("1", "k", "!'()~")], "?k=%21%27%28%29%7E"],
  ])("%s", (_name, rows, query) => {
    expect(buildQueryString(rows)).toBe(query);
    const read = [...new URLSearchParams(query)];
    expect(read).toEqual(rows.filter((r) => r.is_active && r.key).map((r) => [r.key, r.value]));
  });

  it("puts the query in front of a fragment", () => {
    expect(joinUrl("http://h/echo#section", "?x=1")).toBe("http://h/echo?x=1#section");
    expect(joinUrl("http://h/echo", "?x=1")).toBe("http://h/echo?x=1");
    expect(joinUrl("http://h/echo#s", "")).toBe("http://h/echo#s");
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
