import { describe, expect, it } from "vitest";
import { substituteDeep, substituteParams } from "./resolveOutgoing";
import { placeholders, substitute, variableValues, type DynamicValues } from "./substitute";
import { isValidVariableName, parseVariables } from "./environmentTypes";

const fixed: DynamicValues = {
  uuid: () => "0b5e3c1e-8f6a-4d5c-9e2b-7a1f0c3d4e5f",
  now: () => Date.UTC(2026, 0, 5, 9, 30, 0, 123),
  randomInt: () => 42,
};
const values = new Map([
  ["host", "127.0.0.1:8080"],
  ["token", "a b&c=d/é"],
  ["loop", "{{loop}}"],
  ["other", "{{host}}"],
  ["empty", ""],
]);

describe("substitute", () => {
  it.each([
    ["at the start", "{{host}}/x", "127.0.0.1:8080/x", []],
    ["in the middle and twice", "a{{host}}b{{host}}c", "a127.0.0.1:8080b127.0.0.1:8080c", []],
    ["at the end", "http://{{host}}", "http://127.0.0.1:8080", []],
    ["with spaces inside the braces", "{{ host }}", "127.0.0.1:8080", []],
    ["an empty value", "[{{empty}}]", "[]", []],
    [
      "an unknown name left in place and reported once",
      "{{nope}}/{{nope}}/{{host}}",
      "{{nope}}/{{nope}}/127.0.0.1:8080",
      ["nope"],
    ],
    ["a value holding its own name, once, no loop", "{{loop}}", "{{loop}}", []],
    ["a value holding another name, not followed", "{{other}}", "{{host}}", []],
    ["single braces and empty braces untouched", "{host} {{}} {{ }}", "{host} {{}} {{ }}", []],
    ["$uuid", "id={{$uuid}}", "id=0b5e3c1e-8f6a-4d5c-9e2b-7a1f0c3d4e5f", []],
    ["$timestamp in Unix seconds", "{{$timestamp}}", "1767605400", []],
    ["$isoTimestamp", "{{$isoTimestamp}}", "2026-01-05T09:30:00.123Z", []],
    ["$randomInt", "{{$randomInt}}", "42", []],
    ["an unknown dynamic name", "{{$nope}}", "{{$nope}}", ["$nope"]],
  ])("%s", (_, text, expected, unknown) => {
    expect(substitute(text, values, fixed)).toEqual({ text: expected, unknown });
  });

  it("encodes only the inserted values when asked", () => {
    expect(substitute("a&{{token}}", values, fixed, encodeURIComponent).text).toBe(
      "a&a%20b%26c%3Dd%2F%C3%A9",
    );
  });

  it("draws each placeholder's name and place", () => {
    expect(placeholders("x{{a}}y{{ b }}")).toEqual([
      { name: "a", start: 1, end: 6 },
      { name: "b", start: 7, end: 14 },
    ]);
  });

  it("uses only enabled variables, the last enabled row of a name winning", () => {
    const map = variableValues([
      { name: "a", value: "1", enabled: true },
      { name: "a", value: "2", enabled: true },
      { name: "a", value: "3", enabled: false },
      { name: "b", value: "x", enabled: false },
    ]);
    expect([...map]).toEqual([["a", "2"]]);
  });
});

describe("outgoing parts", () => {
  it("substitutes query rows with values as they are, and leaves inactive rows alone", () => {
    const rows = [
      { id: "1", key: "q", value: "{{token}}", is_active: 1 },
      { id: "2", key: "{{host}}", value: "{{nope}}", is_active: 1 },
      { id: "3", key: "off", value: "{{missing}}", is_active: 0 },
    ];
    const out = substituteParams(rows, values, fixed);
    expect(out.value.map((r) => [r.key, r.value])).toEqual([
      ["q", "a b&c=d/é"],
      ["127.0.0.1:8080", "{{nope}}"],
      ["off", "{{missing}}"],
    ]);
    expect(out.unknown).toEqual(["nope"]);
  });

  it("substitutes every text of a nested body, header names included, values as they are", () => {
    const out = substituteDeep(
      {
        headers: { "X-{{host}}": "Bearer {{token}}" },
        form: [{ key: "k", value: "{{token}}", enabled: true }],
        count: 3,
        file: null,
      },
      values,
      fixed,
    );
    expect(out.value).toEqual({
      headers: { "X-127.0.0.1:8080": "Bearer a b&c=d/é" },
      form: [{ key: "k", value: "a b&c=d/é", enabled: true }],
      count: 3,
      file: null,
    });
    expect(substituteDeep(["{{x}}", { y: "{{x}}" }], values, fixed).unknown).toEqual(["x"]);
  });
});

describe("variable rows", () => {
  it.each([
    ["host", true],
    ["api_key-2", true],
    ["", false],
    ["with space", false],
    ["{brace", false],
    ["brace}", false],
    ["$uuid", false],
  ])("the name %j is valid: %s", (name, valid) => {
    expect(isValidVariableName(name)).toBe(valid);
  });

  it("reads only well-formed rows from stored text", () => {
    expect(
      parseVariables(
        '[{"name":"a","value":"1","enabled":true,"secret":false},{"name":"b"},7,{"name":"c","value":"","enabled":false,"secret":true,"stored":"keyring"}]',
      ).map((v) => v.name),
    ).toEqual(["a", "c"]);
    expect(parseVariables("not json")).toEqual([]);
    expect(parseVariables('{"a":1}')).toEqual([]);
  });
});
