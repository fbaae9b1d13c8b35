import { describe, expect, it } from "vitest";
import { type Assembled, assembleRequest, type RequestDraft } from "./assemble";
import { type AuthConfig, base64Utf8, noAuth, parseAuth, authData } from "./auth";
import { encodeForm, serialiseFormFields, serialiseTextBody, type FormField } from "./bodies";
import { headerRowProblem } from "./headers";
import { effectiveOptions } from "./options";
import { parseWholeNumber } from "./wholeNumber";

const options = { timeout_ms: 0, follow_redirects: true, max_redirects: 10, verify_tls: true };

function draft(over: Partial<RequestDraft> = {}): RequestDraft {
  return {
    method: "POST",
    url: "http://127.0.0.1:9/x",
    params: [],
    headers: [],
    auth: noAuth,
    bodyType: "none",
    body: "",
    options,
    ...over,
  };
}

const row = (key: string, value: string, is_active = 1) => ({
  id: key + value,
  key,
  value,
  is_active,
});
const field = (name: string, value: string, extra: Partial<FormField> = {}): FormField => ({
  id: name,
  name,
  value,
  kind: "text",
  file: null,
  enabled: true,
  ...extra,
});
const auth = (over: Partial<AuthConfig>): AuthConfig => ({ ...noAuth, ...over });

describe("header rows", () => {
  it.each([
    [{ key: "X-Trace", value: "a b\tc" }, null],
    [{ key: "", value: "" }, null],
    [{ key: "", value: "orphan" }, "Name is missing"],
    [{ key: "Bad Name", value: "v" }, "Not a valid header name"],
    [{ key: "X:Y", value: "v" }, "Not a valid header name"],
    [{ key: "X-A", value: "one\r\ntwo" }, "Value has a line break or NUL"],
    [{ key: "X-A", value: "nul\0" }, "Value has a line break or NUL"],
    [{ key: "Content-Length", value: "1" }, "Set by the client"],
    [{ key: "transfer-encoding", value: "chunked" }, "Set by the client"],
    [{ key: "Connection", value: "close" }, "Set by the client"],
  ])("%j gives %s", (r, reason) => {
    expect(headerRowProblem(r)).toBe(reason);
  });
});

describe("assembling a request", () => {
  it.each<[string, Partial<RequestDraft>, Partial<ReturnType<typeof pick>>]>([
    [
      "enabled rows in table order, repeated names kept, bad rows left out",
      {
        headers: [
          row("X-A", "1"),
          row("X-Off", "no", 0),
          row("x-a", "2"),
          row("Bad Name", "v"),
          row("", ""),
        ],
      },
      {
        header_list: [
          ["X-A", "1"],
          ["x-a", "2"],
        ],
        skipped: ['Header "Bad Name": Not a valid header name'],
      },
    ],
    [
      "bearer token",
      { auth: auth({ type: "bearer", token: "t0k.en" }) },
      { header_list: [["Authorization", "Bearer t0k.en"]] },
    ],
    [
      "basic credentials in UTF-8",
      { auth: auth({ type: "basic", username: "zoë", password: "pässwörd" }) },
      { header_list: [["Authorization", "Basic em/Dqzpww6Rzc3fDtnJk"]] },
    ],
    [
      "api key as a header",
      { auth: auth({ type: "apikey", key: "X-API-Key", value: "k1", addTo: "header" }) },
      { header_list: [["X-API-Key", "k1"]] },
    ],
    [
      "api key in the query, percent-encoded, after the params",
      {
        params: [{ id: "p", key: "a", value: "1", is_active: 1 }],
        auth: auth({ type: "apikey", key: "api key", value: "v&=/é", addTo: "query" }),
      },
      { url: "http://127.0.0.1:9/x?a=1&api%20key=v%26%3D%2F%C3%A9", header_list: [] },
    ],
    [
      "params and an api key go before the fragment",
      {
        url: "http://127.0.0.1:9/x#part",
        params: [{ id: "p", key: "a", value: "1", is_active: 1 }],
        auth: auth({ type: "apikey", key: "k", value: "v", addTo: "query" }),
      },
      { url: "http://127.0.0.1:9/x?a=1&k=v#part", header_list: [] },
    ],
    [
      "a typed Authorization row wins over the tab",
      { headers: [row("authorization", "Custom x")], auth: auth({ type: "bearer", token: "t" }) },
      { header_list: [["authorization", "Custom x"]] },
    ],
    [
      "JSON gets its type",
      { bodyType: "json", body: '{"a":1}' },
      { body: '{"a":1}', header_list: [["Content-Type", "application/json"]] },
    ],
    [
      "an empty JSON body is no body",
      { bodyType: "json", body: "" },
      { body: null, header_list: [] },
    ],
    [
      "text with its chosen type; a typed Content-Type row wins",
      {
        bodyType: "raw",
        body: serialiseTextBody({ content_type: "application/xml", text: "<a/>" }),
        headers: [row("Content-Type", "text/x-mine")],
      },
      { body: "<a/>", header_list: [["Content-Type", "text/x-mine"]] },
    ],
    [
      "form URL-encoded as a browser writes it",
      {
        bodyType: "x-www-form-urlencoded",
        body: serialiseFormFields([
          field("a b", "x&y=z"),
          field("off", "1", { enabled: false }),
          field("é", "+"),
        ]),
      },
      {
        body: "a+b=x%26y%3Dz&%C3%A9=%2B",
        header_list: [["Content-Type", "application/x-www-form-urlencoded"]],
      },
    ],
    [
      "multipart text and file parts; no Content-Type from us",
      {
        bodyType: "form-data",
        body: serialiseFormFields([
          field("title", "hi"),
          field("doc", "", { kind: "file", file: "/tmp/a.txt" }),
          field("", ""),
        ]),
      },
      {
        body: null,
        multipart: [
          { name: "title", value: "hi" },
          { name: "doc", file: "/tmp/a.txt" },
        ],
        header_list: [],
      },
    ],
    [
      "a binary file body",
      { bodyType: "binary", body: JSON.stringify({ path: "/data/blob.bin" }) },
      { body: null, body_file: "/data/blob.bin", header_list: [] },
    ],
    [
      "None sends nothing, whatever text is kept",
      { bodyType: "none", body: "kept from JSON" },
      { body: null, header_list: [] },
    ],
  ])("%s", (_, over, expected) => {
    const result = assembleRequest(draft(over), "send-1");
    if ("error" in result) throw new Error(result.error);
    expect(pick(result, Object.keys(expected))).toEqual(expected);
    expect(result.args.options.request_id).toBe("send-1");
  });

  it.each<[string, Partial<RequestDraft>, string]>([
    [
      "a bearer token with a line break",
      { auth: auth({ type: "bearer", token: "a\nb" }) },
      "The bearer token contains a line break",
    ],
    [
      "an API key without a name",
      { auth: auth({ type: "apikey", key: "" }) },
      "The API key has no name",
    ],
    [
      "a form row without a name",
      {
        bodyType: "x-www-form-urlencoded",
        body: serialiseFormFields([field("a", "1"), field("", "2")]),
      },
      "Form field 2 has no name",
    ],
    [
      "a file part without a file",
      { bodyType: "form-data", body: serialiseFormFields([field("doc", "", { kind: "file" })]) },
      'Choose a file for form field "doc"',
    ],
    [
      "a binary body without a file",
      { bodyType: "binary", body: "" },
      "Choose a file for the binary body",
    ],
  ])("%s is refused", (_, over, error) => {
    expect(assembleRequest(draft(over), "id")).toEqual({ error });
  });
});

function pick(result: Assembled, keys: string[]) {
  const all: Record<string, unknown> = { ...result.args, skipped: result.skipped };
  return Object.fromEntries(keys.map((k) => [k, all[k]]));
}

describe("auth storage and options", () => {
  it("keeps only the chosen type's members and reads odd data as No Auth", () => {
    const basic = auth({ type: "basic", username: "u", password: "p", token: "stale" });
    expect(JSON.parse(authData(basic))).toEqual({ username: "u", password: "p" });
    expect(parseAuth("basic", authData(basic))).toEqual(
      auth({ type: "basic", username: "u", password: "p" }),
    );
    expect(parseAuth("oauth9", "{}").type).toBe("none");
    expect(parseAuth("bearer", "not json")).toEqual(auth({ type: "bearer" }));
  });

  it("writes UTF-8 base64 and browser form encoding", () => {
    expect(base64Utf8("Aladdin:open sesame")).toBe("QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    expect(encodeForm([["q", "a b+c"]])).toBe("q=a+b%2Bc");
  });

  it.each([
    ["0", 0],
    [" 2500 ", 2500],
    ["-1", { error: "Enter a whole number of 0 or more" }],
    ["abc", { error: "Enter a whole number of 0 or more" }],
    ["1.5", { error: "Enter a whole number of 0 or more" }],
  ])("the field text %j reads as %j", (text, expected) => {
    expect(parseWholeNumber(text)).toEqual(expected);
  });

  it("fills what a request leaves to the defaults", () => {
    const defaults = { request_timeout: 30000, follow_redirects: false, ssl_verification: true };
    expect(
      effectiveOptions(
        { timeout_ms: null, follow_redirects: null, max_redirects: null, verify_tls: false },
        defaults,
      ),
    ).toEqual({ timeout_ms: 30000, follow_redirects: false, max_redirects: 10, verify_tls: false });
    expect(
      effectiveOptions(
        { timeout_ms: 0, follow_redirects: true, max_redirects: 3, verify_tls: null },
        defaults,
      ),
    ).toEqual({ timeout_ms: 0, follow_redirects: true, max_redirects: 3, verify_tls: true });
  });
});
