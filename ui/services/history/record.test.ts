// What a history record keeps of a send: secrets masked wherever they appear, bodies cut at the
// limit on a character boundary, and the fields restoring puts back.
import { describe, expect, it } from "vitest";
import type { HistorySource } from "../../types/history";
import type { HttpResponse } from "../../types/request";
import type { HttpRequestArgs } from "../requestParts/assemble";
import { MASK, maskHeaders, secretTexts, truncateUtf8, utf8Head } from "./masking";
import { historyRecord, restoredFields, type SentRequest } from "./record";

const options = {
  timeout_ms: 0,
  follow_redirects: true,
  max_redirects: 10,
  verify_tls: true,
  request_id: "s",
};
const noAuth = { type: "none", token: "", password: "", value: "" } as const;

describe("secrets to mask", () => {
  it.each([
    [
      "a bearer token",
      { ...noAuth, type: "bearer", token: "tok en" },
      [],
      ["tok%20en", "tok en", "tok+en"],
    ],
    [
      "a basic password, not the user name",
      { ...noAuth, type: "basic", password: "pw" },
      [],
      ["pw"],
    ],
    ["an API key value", { ...noAuth, type: "apikey", value: "k/1" }, [], ["k%2F1", "k/1"]],
    ["secret variables, empty ones left out", noAuth, ["s3cret", ""], ["s3cret"]],
    ["a secret with a lone surrogate", noAuth, ["a\ud800"], ["a%EF%BF%BD", "a\ud800"]],
    ["the token of another auth type than the chosen one: none", { ...noAuth, token: "t" }, [], []],
  ] as const)("come from %s", (_, auth, variables, expected) => {
    expect(secretTexts(auth, variables)).toEqual(expected);
  });
});

describe("header masking", () => {
  it("hides credential headers whole and secrets inside other values", () => {
    expect(
      maskHeaders(
        [
          ["Authorization", "Basic dTpw"],
          ["proxy-authorization", "x"],
          ["X-Key", "pre-abc-post"],
          ["Accept", "*/*"],
        ],
        ["abc"],
      ),
    ).toEqual([
      ["Authorization", MASK],
      ["proxy-authorization", MASK],
      ["X-Key", `pre-${MASK}-post`],
      ["Accept", "*/*"],
    ]);
  });
});

describe("truncation at the body limit", () => {
  it.each([
    ["a text under the limit stays whole", "abc", 5, "abc", false],
    ["a text of exactly the limit stays whole", "abcde", 5, "abcde", false],
    ["a longer text is cut at the limit", "abcdef", 5, "abcde", true],
    ["a two-byte character that would straddle the cut is left out", "abcdé", 5, "abcd", true],
    ["a four-byte character is never halved", "a😀b", 3, "a", true],
    ["a limit of zero keeps nothing", "a", 0, "", true],
  ])("%s", (_, text, limit, kept, truncated) => {
    expect(truncateUtf8(text, limit)).toEqual({ text: kept, truncated });
  });

  it("decodes only a whole-character head of fetched bytes", () => {
    const bytes = new TextEncoder().encode("ééé");
    expect(utf8Head(bytes, 5)).toBe("éé");
    expect(utf8Head(bytes, 100)).toBe("ééé");
  });
});

const source: HistorySource = {
  method: "POST",
  url: "http://127.0.0.1/{{path}}",
  params: [{ key: "q", value: "s3cret", is_active: 1 }],
  headers: [
    { key: "Authorization", value: "Bearer typed", is_active: 1 },
    { key: "X-Plain", value: "v", is_active: 1 },
  ],
  auth_type: "bearer",
  auth_data: JSON.stringify({ token: "{{token}}" }),
  body_type: "json",
  body: '{"pass":"s3cret"}',
};

function sent(args: Partial<HttpRequestArgs>): SentRequest {
  return {
    id: "h1",
    projectId: "p",
    requestId: "r",
    sentAt: 1000,
    args: {
      method: "POST",
      url: "http://127.0.0.1/x?q=s3cret",
      headers: {},
      header_list: [["Authorization", "Bearer tok"]],
      body: '{"pass":"s3cret"}',
      options,
      ...args,
    },
    source,
    secrets: ["s3cret", "tok"],
  };
}

const response: HttpResponse = {
  status: 200,
  status_text: "OK",
  headers: {},
  header_list: [["Content-Type", "application/json"]],
  body: '{"echo":"Bearer tok","data":"1234567890"}',
  time_ms: 12,
  sizes: { headers: 40, body: 41, decoded: 41 },
};

describe("the stored record of a send", () => {
  it("masks the URL, headers, body, response and the editor's fields", () => {
    const record = historyRecord(sent({}), { response, body: response.body }, 1024);
    const text = JSON.stringify(record);
    expect(text).not.toContain("s3cret");
    expect(text).not.toMatch(/tok[^e]/);
    expect(record.url).toBe(`http://127.0.0.1/x?q=${MASK}`);
    expect(record.request_headers).toEqual([["Authorization", MASK]]);
    expect(record.response_body).toBe(`{"echo":"Bearer ${MASK}","data":"1234567890"}`);
    // Placeholders are no secret: they stay for restoring; typed credentials do not.
    expect(record.source?.url).toBe("http://127.0.0.1/{{path}}");
    expect(record.source?.headers[0].value).toBe(MASK);
    expect(JSON.parse(record.source?.auth_data ?? "")).toEqual({ token: MASK });
    expect([record.status, record.time_ms, record.body_bytes, record.body_truncated]).toEqual([
      200,
      12,
      41,
      false,
    ]);
  });

  it.each<[string, Partial<HttpRequestArgs>, string, string | null]>([
    ["a text body", { body: "plain" }, "text", "plain"],
    ["no body", { body: null }, "none", null],
    ["a file body, by its path", { body: null, body_file: "/tmp/a.bin" }, "file", "/tmp/a.bin"],
    [
      "multipart parts, values masked, files by path",
      {
        body: null,
        multipart: [
          { name: "a", value: "s3cret" },
          { name: "f", file: "/tmp/f" },
        ],
      },
      "multipart",
      JSON.stringify([
        { name: "a", value: MASK },
        { name: "f", file: "/tmp/f" },
      ]),
    ],
  ])("keeps %s", (_, args, kind, body) => {
    const record = historyRecord(sent(args), { error: "x" }, 1024);
    expect([record.body_kind, record.request_body]).toEqual([kind, body]);
  });

  it("cuts the response body at the limit and marks it", () => {
    const record = historyRecord(sent({}), { response, body: response.body }, 10);
    expect([record.response_body, record.body_truncated, record.body_bytes]).toEqual([
      '{"echo":"B',
      true,
      41,
    ]);
  });

  it("marks a body that was fetched only in part as truncated", () => {
    const big = { ...response, sizes: { headers: 1, body: 5000, decoded: 5000 } };
    const record = historyRecord(sent({}), { response: big, body: "head" }, 100);
    expect([record.response_body, record.body_truncated]).toEqual(["head", true]);
  });

  it("keeps a failed send with its error text and no status", () => {
    const record = historyRecord(sent({}), { error: "connection refused by s3cret" }, 1024);
    expect([record.status, record.error, record.response_body]).toEqual([
      null,
      `connection refused by ${MASK}`,
      null,
    ]);
  });
});

describe("restoring a record's fields", () => {
  const masked = historyRecord(sent({}), { error: "x" }, 1024).source!;
  let n = 0;
  const ids = () => `id${++n}`;

  it.each([
    [
      "the target's own token and header value fill the masks",
      {
        auth_type: "bearer",
        auth_data: '{"token":"mine"}',
        headers: '[{"id":"a","key":"authorization","value":"Bearer mine","is_active":1}]',
      },
      { token: "mine" },
      "Bearer mine",
    ],
    [
      "a target of another auth type gives empty secrets",
      { auth_type: "basic", auth_data: '{"username":"u","password":"p"}', headers: "[]" },
      { token: "" },
      "",
    ],
    ["no target (a new request) gives empty secrets", undefined, { token: "" }, ""],
  ])("%s", (_, target, auth, authorization) => {
    const fields = restoredFields(masked, target, ids);
    expect(JSON.parse(fields.auth_data ?? "")).toEqual(auth);
    const headers = JSON.parse(fields.headers ?? "") as unknown[];
    expect(headers[0]).toMatchObject({
      key: "Authorization",
      value: authorization,
    });
    expect(fields).toMatchObject({
      method: "POST",
      url: "http://127.0.0.1/{{path}}",
      auth_type: "bearer",
      body_type: "json",
      is_dirty: true,
    });
  });
});
