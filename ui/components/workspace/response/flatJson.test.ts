import { describe, expect, it } from "vitest";
import {
  isValidJson,
  parseFlatJson,
  parseJsonBytes,
  parseWhileArriving,
  RowKind,
  rowKind,
} from "./flatJson";
import { copyText, formatJson } from "./formatJson";
import { childCount, rowIsLast, rowName, rowString, rowToken, visibleRows } from "./treeRows";

describe("reading JSON into rows", () => {
  it.each([
    "42",
    " -0.5e-3 ",
    '"x"',
    "true",
    "false",
    "null",
    "{}",
    "[ ]",
    '{"a":[1,{"b":null}],"c":"\\u00e9\\n"}',
    "",
    " ",
    "01",
    "1.",
    "-",
    "+1",
    "[1,]",
    '{"a":1,}',
    '{"a" 1}',
    "[1 2]",
    "{a:1}",
    "'x'",
    '"a\nb"',
    '"\\x"',
    '"\\u12G4"',
    "tru",
    "nul",
    "[",
    "]",
    "[]]",
    "{}x",
    "NaN",
    "1e",
    '"abc',
    "[[]",
    "\u00a0 1",
  ])("agrees with the platform on %j", (text) => {
    let platform = true;
    try {
      JSON.parse(text);
    } catch {
      platform = false;
    }
    expect(isValidJson(text)).toBe(platform);
    expect(parseFlatJson(text) !== null).toBe(platform);
  });

  it("gives opening, member and closing rows in document order", () => {
    const tree = parseFlatJson('{"b":1,"2":[true,{}],"a":{"x":null}}')!;
    const rows = Array.from({ length: tree.count }, (_, i) => [
      rowKind(tree, i),
      tree.depth[i],
      rowName(tree, i),
      rowIsLast(tree, i),
    ]);
    expect(rows).toEqual([
      [RowKind.OpenObject, 0, null, true],
      [RowKind.Number, 1, "b", false],
      [RowKind.OpenArray, 1, "2", false],
      [RowKind.True, 2, null, false],
      [RowKind.EmptyObject, 2, null, true],
      [RowKind.Close, 1, null, false],
      [RowKind.OpenObject, 1, "a", true],
      [RowKind.Null, 2, "x", true],
      [RowKind.Close, 1, null, true],
      [RowKind.Close, 0, null, true],
    ]);
    expect(childCount(tree, 0)).toBe(3);
    expect(childCount(tree, 2)).toBe(2);
    expect(tree.pair[2]).toBe(5);
    expect(tree.pair[5]).toBe(2);
  });

  it("places rows in the text when names and values hold characters of two to four bytes", () => {
    const text = '{"é":"ü€😀","😀k":[1.5,"x"],"n":"\\u00e9é"}';
    const tree = parseFlatJson(text)!;
    const rows = Array.from({ length: tree.count }, (_, i) => [
      rowName(tree, i),
      rowKind(tree, i) === RowKind.String ? rowString(tree, i) : rowToken(tree, i),
    ]);
    expect(rows).toEqual([
      [null, "{"],
      ["é", "ü€😀"],
      ["😀k", "["],
      [null, "1.5"],
      [null, "x"],
      [null, "]"],
      ["n", "éé"],
      [null, "}"],
    ]);
  });

  it("reads 100,000 levels of nesting without recursion", () => {
    const depth = 100_000;
    const text = '{"k":'.repeat(depth) + "[]" + "}".repeat(depth);
    const tree = parseFlatJson(text)!;
    expect(tree.count).toBe(2 * depth + 1);
    expect(tree.depth[depth]).toBe(depth);
    expect(isValidJson("[".repeat(depth) + "]".repeat(depth - 1))).toBe(false);
  });

  it("leaves the children and closing row of a collapsed node out", () => {
    const tree = parseFlatJson('[[1,2],{"a":[3]},4]')!;
    // rows: 0 [  1 [  2 1  3 2  4 ]  5 {  6 a:[  7 3  8 ]  9 }  10 4  11 ]
    expect(Array.from(visibleRows(tree, new Set()))).toHaveLength(12);
    expect(Array.from(visibleRows(tree, new Set([1, 6])))).toEqual([0, 1, 5, 6, 9, 10, 11]);
    expect(Array.from(visibleRows(tree, new Set([5, 6])))).toEqual([0, 1, 2, 3, 4, 5, 10, 11]);
    expect(Array.from(visibleRows(tree, new Set([0])))).toEqual([0]);
  });

  it.each([[[]], [[1, 6]], [[5, 6]], [[0]], [[6, 1, 5]], [[11, 3, -1]]])(
    "finds rows on show by position and by row alike, %j collapsed",
    (marks) => {
      const tree = parseFlatJson('[[1,2],{"a":[3]},4]')!;
      const rows = visibleRows(tree, new Set(marks));
      const listed = Array.from(rows);
      expect(rows.length).toBe(listed.length);
      expect(listed.map((_, i) => rows.at(i))).toEqual(listed);
      for (let row = 0; row <= tree.count; row++) {
        const first = listed.findIndex((r) => r >= row);
        expect(rows.lowerBound(row)).toBe(first < 0 ? listed.length : first);
      }
    },
  );
});

describe("reading a body while it arrives", () => {
  const bodies = [
    '{"a":[1,-2.5e3,true,false,null],"b":{"c":"x\\"y","d":{}},"e":[],"é":"ü€😀"}',
    JSON.stringify({ users: Array.from({ length: 200 }, (_, i) => ({ id: i, n: `u${i}` })) }),
    `["${"long ".repeat(100)}", 12345678901234567890]`,
    '{"a":[1,2,}',
    '{"a":"\xff"}',
  ];

  // Fed in pieces of each size, with a margin smaller than some tokens, so values are cut.
  it.each(bodies.flatMap((body) => [1, 7, 64].map((piece) => [body, piece] as const)))(
    "gives the rows of a whole read, body %# fed in pieces",
    (body, piece) => {
      const whole = new TextEncoder().encode(body);
      const bytes = new Uint8Array(whole.length);
      const reading = parseWhileArriving(bytes, 8);
      for (let at = 0; at < whole.length; at += piece) {
        bytes.set(whole.subarray(at, at + piece), at);
        reading.fed(Math.min(whole.length, at + piece));
      }
      const rows = ({ tree, utf8 }: ReturnType<typeof parseJsonBytes>) => ({
        utf8,
        tree: tree && {
          count: tree.count,
          widest: tree.widest,
          bytes: Array.from(tree.bytes),
          tables: [tree.kind, tree.depth, tree.start, tree.pair].map((t) => Array.from(t)),
        },
      });
      expect(rows(reading.done())).toEqual(rows(parseJsonBytes(whole)));
    },
  );
});

describe("copying a response", () => {
  it.each([
    '{"a":1,"b":[1,2,{"c":"x\\"y"}],"d":{},"e":[],"f":null,"g":true}',
    "[]",
    '"\\u00e9\\/"',
    "-15",
    '[[[["deep"]]], { } , [ ]]',
  ])("indents %j as JSON.stringify does", (body) => {
    expect(copyText(body, parseFlatJson(body))).toBe(JSON.stringify(JSON.parse(body), null, 2));
  });

  it("copies a body that is not JSON unchanged", () => {
    const body = "<html><script>x()</script></html>\n";
    expect(copyText(body, parseFlatJson(body))).toBe(body);
  });

  it("keeps members in the order of the body, numeric names included", () => {
    expect(formatJson(parseFlatJson('{"b":1,"1":2}')!)).toBe('{\n  "b": 1,\n  "1": 2\n}');
  });

  it("keeps numbers as written, so long ids keep every digit", () => {
    expect(formatJson(parseFlatJson("[12345678901234567890,1.50]")!)).toBe(
      "[\n  12345678901234567890,\n  1.50\n]",
    );
  });

  it("copies a body too deep to indent as it came", () => {
    const body = "[".repeat(10_000) + "]".repeat(10_000);
    expect(copyText(body, parseFlatJson(body))).toBe(body);
  });
});
