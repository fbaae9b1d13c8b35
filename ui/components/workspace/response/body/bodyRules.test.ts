import { describe, expect, it } from "vitest";
import { rowName, rowString, rowToken } from "../treeRows";
import { decodeAndParse, MAX_FILTER_CHARS, runFilter, treeBuffers } from "./bodyJobs";
import { findAll } from "./findMatches";
import { hexRow } from "./hexRows";
import { previewDocument } from "./HtmlPreview";
import { humanSize } from "./humanSize";
import { prettyMarkup } from "./prettyMarkup";
import { bodyKind, viewsFor } from "./viewModes";

// The bookstore of RFC 9535's examples (section 1.5).
const STORE = JSON.stringify({
  store: {
    book: [
      { category: "reference", author: "Nigel Rees", title: "Sayings of the Century", price: 8.95 },
      { category: "fiction", author: "Evelyn Waugh", title: "Sword of Honour", price: 12.99 },
      {
        category: "fiction",
        author: "Herman Melville",
        title: "Moby Dick",
        isbn: "0-553-21311-3",
        price: 8.99,
      },
      {
        category: "fiction",
        author: "J. R. R. Tolkien",
        title: "The Lord of the Rings",
        isbn: "0-395-19395-8",
        price: 22.99,
      },
    ],
    bicycle: { color: "red", price: 399 },
  },
});

describe("JSONPath filters follow the standard's examples", () => {
  it.each<[string, unknown[]]>([
    [
      "$.store.book[*].author",
      ["Nigel Rees", "Evelyn Waugh", "Herman Melville", "J. R. R. Tolkien"],
    ],
    ["$..author", ["Nigel Rees", "Evelyn Waugh", "Herman Melville", "J. R. R. Tolkien"]],
    ["$.store..price", [8.95, 12.99, 8.99, 22.99, 399]],
    ["$..book[2].author", ["Herman Melville"]],
    ["$..book[-1].title", ["The Lord of the Rings"]],
    ["$..book[:2].price", [8.95, 12.99]],
    ["$..book[?@.isbn].title", ["Moby Dick", "The Lord of the Rings"]],
    ["$..book[?(@.price < 10)].title", ["Sayings of the Century", "Moby Dick"]],
    ["$.nothing", []],
  ])("%s", (expression, expected) => {
    const outcome = runFilter(STORE, expression);
    expect(outcome).toMatchObject({ ok: true, count: expected.length });
    // Members of an object may come in any order; array elements keep theirs.
    const order = (values: unknown[]) =>
      expression === "$.store..price" ? [...values].sort() : values;
    if (outcome.ok) expect(order(JSON.parse(outcome.json) as unknown[])).toEqual(order(expected));
  });

  it.each<[string, string, RegExp]>([
    ["an unclosed bracket", "$.store.book[", /./],
    ["no root", "store.book", /./],
    ["a body that is not JSON", "$.a", /not JSON/],
    ["an expression of 10,000 characters", "$" + ".a".repeat(5000), /longer than/],
  ])("reports %s as an error", (_what, expression, message) => {
    const outcome = runFilter(expression === "$.a" ? "<html>" : STORE, expression);
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) expect(outcome.error).toMatch(message);
    expect(MAX_FILTER_CHARS).toBeLessThan(10_000);
  });
});

describe("a body parsed in the worker", () => {
  it("crosses to the page as its bytes and rows, moved rather than copied, with no text", () => {
    const text = JSON.stringify({ items: Array.from({ length: 3000 }, (_, i) => ({ i })) });
    const loaded = decodeAndParse(new TextEncoder().encode(text).buffer);
    expect(loaded.text).toBeNull();
    const moved = treeBuffers(loaded.tree);
    const { tree } = structuredClone(loaded, { transfer: moved });
    expect(moved.every((buffer) => buffer.byteLength === 0)).toBe(true);
    if (!tree) throw new Error("not parsed");
    expect(new TextDecoder().decode(tree.bytes)).toBe(text);
    expect(tree.count).toBe(2 + 3000 * 3 + 2);
    expect([tree.kind.length, tree.pair.length, tree.start.length]).toEqual([
      tree.count,
      tree.count,
      tree.count,
    ]);
    expect([rowName(tree, 3), rowToken(tree, 3 + 3 * 2999)]).toEqual(["i", "2999"]);
  });

  it("reads a string holding bytes that are not UTF-8 as a decoder shows it", () => {
    const bytes = new Uint8Array([...new TextEncoder().encode('{"a":"x'), 0xff, 0xc3, 0x22, 0x7d]);
    const { tree } = decodeAndParse(bytes.buffer);
    if (!tree) throw new Error("not parsed");
    expect([rowName(tree, 1), rowString(tree, 1)]).toEqual(["a", "x\uFFFD\uFFFD"]);
    expect(decodeAndParse(new Uint8Array([0x5b, 0xff, 0x5d]).buffer)).toEqual({
      tree: null,
      text: "[\uFFFD]",
    });
  });

  it("places rows in the decoded text when the bytes begin with a byte-order mark", () => {
    const json = new TextEncoder().encode('{"é":"ü","k":[1]}');
    const { tree } = decodeAndParse(new Uint8Array([0xef, 0xbb, 0xbf, ...json]).buffer);
    if (!tree) throw new Error("not parsed");
    expect([rowName(tree, 1), rowName(tree, 2), rowToken(tree, 3)]).toEqual(["é", "k", "1"]);
  });
});

describe("body kinds and their views", () => {
  it.each<[string | undefined, string, boolean, string[]]>([
    ["application/json; charset=utf-8", "{}", true, ["Tree", "Pretty", "Raw"]],
    ["application/problem+json", "{oops", false, ["Raw"]],
    ["text/html", "<p>x</p>", false, ["Raw", "Pretty", "Preview"]],
    ["application/atom+xml", "<feed/>", false, ["Raw", "Pretty"]],
    ["image/png", "\uFFFDPNG", false, ["Preview", "Hex"]],
    ["image/svg+xml", "<svg/>", false, ["Preview", "Hex"]],
    ["text/plain", "hello", false, ["Raw"]],
    [undefined, "hello", false, ["Raw"]],
    ["application/octet-stream", "\u0000\u0001", false, ["Hex", "Raw"]],
    ["text/plain", "bad \uFFFD bytes", false, ["Hex", "Raw"]],
  ])("%s %j offers its views", (type, text, isJson, views) => {
    expect(viewsFor(bodyKind(type, text, isJson), false)).toEqual(views);
  });

  it("a compressed body always offers its received bytes in hex", () => {
    expect(viewsFor("json", true)).toEqual(["Tree", "Pretty", "Raw", "Hex"]);
    expect(viewsFor("binary", true)).toEqual(["Hex", "Raw"]);
  });
});

describe("text rules of the views", () => {
  const asBytes = (text: string) => new TextEncoder().encode(text);

  it.each([
    ["a text", (text: string) => text],
    ["UTF-8 bytes", asBytes],
  ])("finds matches by case and by whole word in %s", (_what, form) => {
    const text = form("Id id ID idea _id id");
    expect(findAll(text, "id", { caseSensitive: false, wholeWord: false })).toEqual([
      0, 3, 6, 9, 15, 18,
    ]);
    expect(findAll(text, "id", { caseSensitive: true, wholeWord: false })).toEqual([3, 9, 15, 18]);
    expect(findAll(text, "id", { caseSensitive: false, wholeWord: true })).toEqual([0, 3, 6, 18]);
    expect(findAll(text, "a.b", { caseSensitive: false, wholeWord: false })).toEqual([]);
    expect(findAll(form(""), "x", { caseSensitive: false, wholeWord: false })).toEqual([]);
  });

  it.each([
    ["a text", (text: string) => text, [0, 5], [5]],
    ["UTF-8 bytes", asBytes, [0, 7], [7]],
  ])("finds characters past ASCII in either case in %s", (_what, form, any, exact) => {
    const text = form("Épée épée_x");
    expect(findAll(text, "ÉPÉE", { caseSensitive: false, wholeWord: false })).toEqual(any);
    expect(findAll(text, "épée", { caseSensitive: true, wholeWord: false })).toEqual(exact);
    expect(findAll(text, "épée", { caseSensitive: false, wholeWord: true })).toEqual([0]);
  });

  it.each([
    ["a text", (text: string) => text],
    ["UTF-8 bytes", asBytes],
  ])("finds a match that spans two search pieces of %s", (_what, form) => {
    const text = form("x".repeat(256 * 1024 - 2) + "needle" + "x".repeat(10));
    expect(findAll(text, "NEEDLE", { caseSensitive: false, wholeWord: false })).toEqual([
      256 * 1024 - 2,
    ]);
  });

  it("lays markup out one tag or text per line without changing a tag", () => {
    expect(prettyMarkup('<?xml version="1.0"?><a x="1"><b>t</b><c/><!-- n --></a>', false)).toBe(
      [
        '<?xml version="1.0"?>',
        '<a x="1">',
        "  <b>",
        "    t",
        "  </b>",
        "  <c/>",
        "  <!-- n -->",
        "</a>",
      ].join("\n"),
    );
    expect(prettyMarkup("<div><br><script>if (a<b) x()</script></div>", true)).toBe(
      ["<div>", "  <br>", "  <script>", "    if (a<b) x()", "  </script>", "</div>"].join("\n"),
    );
  });

  it("writes hex rows with an offset, a gap after eight bytes and printable ASCII", () => {
    const bytes = new Uint8Array([
      ...Array.from("ABCDEFGHIJKLMNOP", (c) => c.charCodeAt(0)),
      0,
      0x7f,
      0xff,
    ]);
    expect(hexRow(bytes, 0)).toEqual({
      offset: "00000000",
      hex: "41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50",
      ascii: "ABCDEFGHIJKLMNOP",
    });
    expect(hexRow(bytes, 1)).toEqual({ offset: "00000010", hex: "00 7f ff", ascii: "..." });
  });

  it("gives the HTML preview a policy that blocks loads and drops refresh directives", () => {
    const doc = previewDocument(
      '<meta http-equiv="refresh" content="0;url=http://x"><META HTTP-EQUIV=Refresh content=1><p>hi</p>',
    );
    expect(doc).not.toMatch(/refresh/i);
    expect(doc).toMatch(/^<meta http-equiv="Content-Security-Policy" content="default-src 'none';/);
    expect(doc.endsWith("<p>hi</p>")).toBe(true);
  });

  it.each<[number, string]>([
    [0, "0 B"],
    [1023, "1023 B"],
    [1536, "1.5 KB"],
    [10 * 1024 * 1024, "10 MB"],
    [150 * 1024 * 1024, "150 MB"],
  ])("writes %d bytes as %s", (bytes, text) => {
    expect(humanSize(bytes)).toBe(text);
  });
});
