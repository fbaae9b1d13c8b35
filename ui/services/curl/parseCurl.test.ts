import { describe, expect, it } from "vitest";
import { parseFormFields, parseTextBody, parseBinaryPath } from "../requestParts/bodies";
import { type ImportedRequest, isCurlCommand, parseCurl } from "./parseCurl";
import { shellQuote, splitWords } from "./shellWords";

function ids() {
  let n = 0;
  return () => `id${++n}`;
}

function read(text: string): ImportedRequest {
  const out = parseCurl(text, ids());
  if ("error" in out) throw new Error(out.error);
  return out;
}

// What a test compares: the request as a user would read it in the editor.
function summary(r: ImportedRequest): Summary {
  const body =
    r.bodyType === "x-www-form-urlencoded" || r.bodyType === "form-data"
      ? parseFormFields(r.body).map((f) =>
          f.kind === "file" ? `${f.name}=@${f.file}` : `${f.name}=${f.value}`,
        )
      : r.bodyType === "raw"
        ? parseTextBody(r.body)
        : r.bodyType === "binary"
          ? parseBinaryPath(r.body)
          : r.body;
  const auth =
    r.auth.type === "basic"
      ? `basic ${r.auth.username}:${r.auth.password}`
      : r.auth.type === "bearer"
        ? `bearer ${r.auth.token}`
        : "none";
  const options = Object.fromEntries(Object.entries(r.options).filter(([, v]) => v !== null));
  return {
    method: r.method,
    url: r.url,
    params: r.params.map((p) => [p.key, p.value]),
    headers: r.headers.map((h) => [h.key, h.value]),
    auth,
    bodyType: r.bodyType,
    body,
    options,
    notCarried: r.notCarried,
  };
}

interface Summary {
  method: string;
  url: string;
  params: string[][];
  headers: string[][];
  auth: string;
  bodyType: string;
  body: unknown;
  options: Record<string, unknown>;
  notCarried: string[];
}

const base: Summary = {
  method: "GET",
  url: "http://127.0.0.1/a",
  params: [],
  headers: [],
  auth: "none",
  bodyType: "none",
  body: "",
  options: {},
  notCarried: [],
};

describe("splitWords reads a command line as a shell does", () => {
  it.each([
    ["plain words and runs of blanks", "a  b\tc", ["a", "b", "c"]],
    ["single quotes keep everything", `'a "b" \\n $x'`, [`a "b" \\n $x`]],
    ['double quotes take \\ before $ ` " \\ only', `"a \\"b\\" \\$x \\n"`, [`a "b" $x \\n`]],
    ["quotes join into one word", `a'b c'"d"e`, ["ab cde"]],
    ["backslash-newline continues the line", "curl \\\n  -v \\\r\n x", ["curl", "-v", "x"]],
    ["a backslash escapes a blank", "a\\ b", ["a b"]],
    ["$'...' takes C escapes", `$'a\\nb\\t\\'c\\x41\\101\\u00e9\\\\'`, ["a\nb\t'cAAé\\"]],
    ["$'...' bytes make UTF-8 text", `$'\\xc3\\xa9'`, ["é"]],
    ["an empty quoted word is a word", `a '' b`, ["a", "", "b"]],
  ])("%s", (_name, text, words) => {
    expect(splitWords(text)).toEqual({ words });
  });

  it.each([
    ["curl 'http://x", "single quote"],
    [`curl -d "abc`, "double quote"],
    ["curl $'abc\\'", "$'...'"],
  ])("an open quote is an error: %s", (text, what) => {
    const out = splitWords(text);
    expect("error" in out && out.error).toContain(what);
  });

  it("quoting gives back any text through splitWords", () => {
    const tricky = [
      "",
      "plain",
      "it's",
      `"double" and \\back\\ and $HOME and \`cmd\``,
      "line\nbreak\ttab\rcr\x1b[31m\x7f",
      "'''",
      "unicode é ☃ 😀",
      "trailing backslash \\",
    ];
    for (const value of tricky) {
      expect(splitWords(`x ${shellQuote(value)} y`)).toEqual({ words: ["x", value, "y"] });
    }
  });
});

describe("parseCurl turns a command into a request", () => {
  it.each<[string, string, Partial<Summary>]>([
    ["a bare URL is a GET", "curl http://127.0.0.1/a", {}],
    ["a URL without a scheme gets http", "curl 127.0.0.1/a", {}],
    [
      "query parameters become rows",
      "curl 'http://127.0.0.1/a?x=1&y=two%20words'",
      {
        params: [
          ["x", "1"],
          ["y", "two words"],
        ],
      },
    ],
    ["-X sets the method, upper-cased", "curl -X delete http://127.0.0.1/a", { method: "DELETE" }],
    [
      "-XPUT and --request=PATCH forms",
      "curl -XPUT --request=PATCH http://127.0.0.1/a",
      { method: "PATCH" },
    ],
    ["--url names the URL", "curl --url http://127.0.0.1/a -I", { method: "HEAD" }],
    [
      "-H adds header rows, name;  gives an empty value",
      `curl -H 'Accept: text/plain' --header "X-Empty;" -H 'X-Colon:a:b' http://127.0.0.1/a`,
      {
        headers: [
          ["Accept", "text/plain"],
          ["X-Empty", ""],
          ["X-Colon", "a:b"],
        ],
      },
    ],
    [
      "-A, -e and -b become User-Agent, Referer and Cookie",
      "curl -A agent/1 -e http://ref/ -b a=1 -b 'b=2' http://127.0.0.1/a",
      {
        headers: [
          ["User-Agent", "agent/1"],
          ["Referer", "http://ref/"],
          ["Cookie", "a=1; b=2"],
        ],
      },
    ],
    [
      "-d with a JSON text is a JSON body sent by POST",
      `curl http://127.0.0.1/a -d '{"a": [1, "b"]}'`,
      { method: "POST", bodyType: "json", body: `{"a": [1, "b"]}` },
    ],
    [
      "a JSON Content-Type makes a JSON body and its row goes",
      `curl -H 'Content-Type: application/json' --data-raw '[1]' http://127.0.0.1/a`,
      { method: "POST", bodyType: "json", body: "[1]" },
    ],
    [
      "--json sets JSON body and Accept",
      `curl --json '{"k":1}' http://127.0.0.1/a`,
      {
        method: "POST",
        bodyType: "json",
        body: `{"k":1}`,
        headers: [["Accept", "application/json"]],
      },
    ],
    [
      "-d pairs become form fields, several -d joined by &",
      "curl -d a=1 -d 'b=two+words' --data c=%26 http://127.0.0.1/a",
      { method: "POST", bodyType: "x-www-form-urlencoded", body: ["a=1", "b=two words", "c=&"] },
    ],
    [
      "--data-urlencode encodes the value",
      "curl --data-urlencode 'q=a b&c' --data-urlencode 'r=é+' http://127.0.0.1/a",
      { method: "POST", bodyType: "x-www-form-urlencoded", body: ["q=a b&c", "r=é+"] },
    ],
    [
      "a text with another Content-Type is a text body of that type",
      `curl -H 'Content-Type: application/xml' -d '<a/>' http://127.0.0.1/a`,
      { method: "POST", bodyType: "raw", body: { content_type: "application/xml", text: "<a/>" } },
    ],
    [
      "a text that is neither pairs nor JSON keeps curl's form type",
      "curl -d hello http://127.0.0.1/a",
      {
        method: "POST",
        bodyType: "raw",
        body: { content_type: "application/x-www-form-urlencoded", text: "hello" },
      },
    ],
    [
      "-H 'Content-Type:' makes a text body sent without a type, whatever it looks like",
      `curl -H 'Content-Type:' --data-raw '{"a":1}' http://127.0.0.1/a`,
      { method: "POST", bodyType: "raw", body: { content_type: "", text: `{"a":1}` } },
    ],
    [
      "a Content-Type sent empty ('Content-Type;') keeps its row and leaves pairs as text",
      "curl -H 'Content-Type;' -d 'a=%01' http://127.0.0.1/a",
      {
        method: "POST",
        bodyType: "raw",
        body: { content_type: "", text: "a=%01" },
        headers: [["Content-Type", ""]],
      },
    ],
    [
      "--data-binary @file is a Binary file body",
      "curl --data-binary @/tmp/up.bin http://127.0.0.1/a",
      { method: "POST", bodyType: "binary", body: "/tmp/up.bin" },
    ],
    [
      "-T file is a Binary file body sent by PUT",
      "curl -T '/tmp/my file' http://127.0.0.1/a",
      { method: "PUT", bodyType: "binary", body: "/tmp/my file" },
    ],
    [
      "-F makes a multipart form, @ a file part",
      `curl -F 'name=value;type=text/x-a' -F 'file=@/tmp/a.png;type=image/png' -F 'q=@"/tmp/x;y"' -F 'r=@"/tmp/\\"a\\\\"' --form-string 'lit=@not' http://127.0.0.1/a`,
      {
        method: "POST",
        bodyType: "form-data",
        body: ["name=value", "file=@/tmp/a.png", "q=@/tmp/x;y", 'r=@/tmp/"a\\', "lit=@not"],
        notCarried: [
          "-F name=value;type=text/x-a (the part's options)",
          "-F file=@/tmp/a.png;type=image/png (the part's options)",
        ],
      },
    ],
    [
      "-G moves the data into the query",
      "curl -G -d a=1 --data-urlencode 'b=x y' http://127.0.0.1/a?z=0",
      {
        params: [
          ["z", "0"],
          ["a", "1"],
          ["b", "x y"],
        ],
      },
    ],
    ["-u is Basic auth", "curl -u 'me:p:w' http://127.0.0.1/a", { auth: "basic me:p:w" }],
    ["-u without a password", "curl --user me http://127.0.0.1/a", { auth: "basic me:" }],
    [
      "--oauth2-bearer is a bearer token",
      "curl --oauth2-bearer tok http://127.0.0.1/a",
      { auth: "bearer tok" },
    ],
    [
      "-k, -L, --max-redirs and -m are request options",
      "curl -kL --max-redirs 3 -m 2.5 http://127.0.0.1/a",
      {
        options: { verify_tls: false, follow_redirects: true, max_redirects: 3, timeout_ms: 2500 },
      },
    ],
    [
      "--compressed asks for encoded bodies",
      "curl --compressed http://127.0.0.1/a",
      { headers: [["Accept-Encoding", "gzip, deflate, br"]] },
    ],
    [
      "grouped short flags, a value at the end of the group",
      "curl -sSLXPOST http://127.0.0.1/a",
      { method: "POST", options: { follow_redirects: true }, notCarried: ["-s", "-S"] },
    ],
    [
      "options not carried are listed with their values",
      "curl -o out.json --proxy http://p:1 -v --http2 http://127.0.0.1/a http://127.0.0.1/b",
      { notCarried: ["-o out.json", "--proxy http://p:1", "-v", "--http2", "http://127.0.0.1/b"] },
    ],
    [
      "a header that removes a field and a cookie file are listed",
      "curl -H 'Accept:' -b jar.txt http://127.0.0.1/a",
      { notCarried: ["-H Accept:", "-b jar.txt"] },
    ],
    [
      "a multi-line command copied from a browser",
      "curl 'http://127.0.0.1/a' \\\n  -H $'X-Line: a\\tb' \\\n  --data-raw $'{\"s\":\"it\\'s\"}' \\\n  --compressed",
      {
        method: "POST",
        headers: [
          ["X-Line", "a\tb"],
          ["Accept-Encoding", "gzip, deflate, br"],
        ],
        bodyType: "json",
        body: `{"s":"it's"}`,
      },
    ],
  ])("%s", (_name, text, expected) => {
    expect(summary(read(text))).toEqual({ ...base, ...expected });
  });

  it.each([
    ["curl -H 'Accept: x http://127.0.0.1/a", "unclosed single quote"],
    ["curl -v", "no URL"],
    ["curl http://127.0.0.1/a -H", "-H needs a value"],
    ["wget http://127.0.0.1/a", "Not a cURL command"],
  ])("%s gives an error", (text, message) => {
    const out = parseCurl(text);
    expect("error" in out && out.error).toContain(message);
  });

  it.each([
    ["curl http://x", true],
    ["  curl\n-v x", true],
    ["/usr/bin/curl http://x", true],
    ["curly braces", false],
    ["http://example.test/curl x", false],
  ])("isCurlCommand(%j) is %s", (text, expected) => {
    expect(isCurlCommand(text)).toBe(expected);
  });
});
