import { describe, expect, it } from "vitest";
import { jsonPalette } from "../jsonPalette";
import { highlightJson } from "./highlightJson";

const K = (t: string) => `<span class="${jsonPalette.key}">${t}</span>`;
const S = (t: string) => `<span class="${jsonPalette.string}">${t}</span>`;
const N = (t: string) => `<span class="${jsonPalette.number}">${t}</span>`;
const B = (t: string) => `<span class="${jsonPalette.boolean}">${t}</span>`;
const Z = (t: string) => `<span class="${jsonPalette.null}">${t}</span>`;

describe("highlightJson", () => {
  it.each<[string, string | null | undefined, string]>([
    ["empty text gives empty markup", "", ""],
    ["a missing text gives empty markup", undefined, ""],
    ["a member name takes its colon, spaces included", '{"a"  : 1}', `{${K('"a"  :')} ${N("1")}}`],
    ["a text value without a colon is a string", '["x", "y"]', `[${S('"x"')}, ${S('"y"')}]`],
    [
      "keywords are whole words",
      "[true,false,null,nullx]",
      `[${B("true")},${B("false")},${Z("null")},nullx]`,
    ],
    [
      "numbers with fraction, exponent and sign",
      "-1.5e+3 2. 7E2",
      `${N("-1.5e+3")} ${N("2.")} ${N("7E2")}`,
    ],
    ["digits inside a bare word are marked", "ab12", `ab${N("12")}`],
    ["escapes stay inside the string", String.raw`"a\"b\u00e9\n"`, S(String.raw`"a\"b\u00e9\n"`)],
    ["an unterminated string is not a token", '"abc 12', `"abc ${N("12")}`],
    [
      "markup characters are escaped, quotes are not",
      '"<b>&</b>"',
      S('"&lt;b&gt;&amp;&lt;/b&gt;"'),
    ],
    [
      "script text never becomes markup",
      "<script>alert(1)</script>",
      `&lt;script&gt;alert(${N("1")})&lt;/script&gt;`,
    ],
    ["a string may span a line break", '"a\nb":', K('"a\nb":')],
  ])("%s", (_name, text, markup) => {
    expect(highlightJson(text)).toBe(markup);
  });
});
