// Properties of the curl reader and of "Copy as cURL": what is copied reads back as the same call,
// and no pasted text makes the reader throw.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { METHODS } from "../methodColors";
import { type HttpRequestArgs, type RequestDraft, assembleRequest } from "../requestParts/assemble";
import { type AuthConfig, noAuth } from "../requestParts/auth";
import {
  serialiseBinaryPath,
  serialiseFormFields,
  serialiseTextBody,
} from "../requestParts/bodies";
import { effectiveOptions } from "../requestParts/options";
import { fieldsToSend } from "../snippets/common";
import { parseCurl } from "./parseCurl";
import { toCurl } from "./toCurl";
import { propertyRuns } from "../../tests/helpers/propertyRuns";

// Characters a shell or the reader treats specially, mixed with any Unicode but NUL.
const tricky = fc.constantFrom(
  ..."'\"$`\\\n\r\t !&;|<>(){}[]*?~#=+%@:,-/".split(""),
  "\x1b",
  "\x7f",
  "é",
  "😀",
);
const text = fc
  .string({ unit: fc.oneof(tricky, fc.string({ unit: "binary", minLength: 1, maxLength: 1 })) })
  .filter((s) => !s.includes("\0"));
const nonEmpty = text.filter((s) => s !== "");
const token = fc.stringMatching(/^[!#$%&'*+\-.^_`|~0-9A-Za-z]{1,12}$/);
const headerName = fc
  .oneof(token, fc.constantFrom("Accept", "X-Id", "Content-Type", "Cookie", "Authorization"))
  .filter((n) => !["content-length", "transfer-encoding", "connection"].includes(n.toLowerCase()));
const headerValue = text.filter((v) => !/[\r\n]/.test(v));
let ids = 0;
const newId = () => `id-${++ids}`;

const body: fc.Arbitrary<Pick<RequestDraft, "bodyType" | "body">> = fc.oneof(
  fc.constant({ bodyType: "none", body: "" }),
  text.map((t) => ({ bodyType: "json", body: t })),
  fc
    .record({ content_type: fc.constantFrom("", "text/plain", "application/xml", "x/y"), text })
    .map((b) => ({ bodyType: "raw", body: serialiseTextBody(b) })),
  fc.array(fc.tuple(nonEmpty, text), { maxLength: 4 }).map((pairs) => ({
    bodyType: "x-www-form-urlencoded",
    body: serialiseFormFields(
      pairs.map(([name, value]) => ({
        id: newId(),
        name,
        value,
        kind: "text",
        file: null,
        enabled: true,
      })),
    ),
  })),
  fc.array(fc.tuple(nonEmpty, text, fc.boolean()), { minLength: 1, maxLength: 4 }).map((parts) => ({
    bodyType: "form-data",
    body: serialiseFormFields(
      parts.map(([name, value, isFile]) => ({
        id: newId(),
        name,
        value: isFile ? "" : value,
        kind: isFile ? "file" : "text",
        file: isFile ? `/${value}` : null,
        enabled: true,
      })),
    ),
  })),
  // Paths come from a file dialog: absolute.
  text.map((path) => ({ bodyType: "binary", body: serialiseBinaryPath(`/${path}`) })),
);

const auth: fc.Arbitrary<AuthConfig> = fc.oneof(
  fc.constant({ ...noAuth }),
  headerValue.map((token) => ({ ...noAuth, type: "bearer" as const, token })),
  fc
    .tuple(headerValue, headerValue)
    .map(([username, password]) => ({ ...noAuth, type: "basic" as const, username, password })),
);

const defaults = { request_timeout: 0, follow_redirects: false, ssl_verification: true };

const draft: fc.Arbitrary<RequestDraft> = fc.record({
  method: fc.constantFrom(...METHODS),
  url: fc
    .tuple(
      fc.constantFrom("http://127.0.0.1:8080", "https://127.0.0.1"),
      text.filter((p) => !/[?#]/.test(p)),
      fc.option(text, { nil: undefined }),
    )
    .map(
      ([origin, path, fragment]) =>
        `${origin}/${path}${fragment === undefined ? "" : `#${fragment}`}`,
    ),
  params: fc.array(
    fc.record({ key: nonEmpty, value: text }).map((p) => ({
      id: newId(),
      ...p,
      description: "",
      is_active: 1,
      request_id: "r",
    })),
    { maxLength: 4 },
  ),
  // Two Content-Type rows give a call no server reads one way; one is enough here.
  headers: fc
    .array(
      fc
        .record({ key: headerName, value: headerValue })
        .map((h) => ({ id: newId(), ...h, is_active: 1 })),
      { maxLength: 4 },
    )
    .filter((rows) => rows.filter((r) => /^content-type$/i.test(r.key)).length <= 1),
  auth,
  bodyType: fc.constant("none"),
  body: fc.constant(""),
  options: fc.record({
    timeout_ms: fc.constant(0),
    follow_redirects: fc.boolean(),
    max_redirects: fc.integer({ min: 0, max: 100 }),
    verify_tls: fc.boolean(),
  }),
});

// What goes on the wire: field names compared without case, values without surrounding blanks,
// fields of one name kept in their order.
function wire(args: HttpRequestArgs) {
  const fields = fieldsToSend(args)
    .fields.map(([n, v]) => [n.toLowerCase(), v.trim()])
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return {
    method: args.method,
    url: args.url,
    fields,
    body: args.body,
    body_file: args.body_file,
    multipart: args.multipart,
    verify_tls: args.options.verify_tls,
    follow_redirects: args.options.follow_redirects,
    max_redirects: args.options.follow_redirects ? args.options.max_redirects : null,
  };
}

describe("curl commands", () => {
  it("a request copied as cURL reads back as the same call", () => {
    fc.assert(
      fc.property(draft, body, (base, b) => {
        const assembled = assembleRequest({ ...base, ...b }, "copy");
        fc.pre(!("error" in assembled) && assembled.skipped.length === 0);
        if ("error" in assembled) return;
        const auth = base.auth;
        const basic = auth.type === "basic" ? auth : undefined;
        const command = toCurl(assembled.args, basic);
        // NUL and "=" in a part name cannot be written as a curl word: that is a clear error.
        fc.pre(typeof command === "string");
        if (typeof command !== "string") return;

        const read = parseCurl(command, newId);
        if ("error" in read) throw new Error(read.error);
        expect(read.notCarried).toEqual([]);
        const again = assembleRequest(
          {
            method: read.method,
            url: read.url,
            params: read.params,
            headers: read.headers,
            auth: read.auth,
            bodyType: read.bodyType,
            body: read.body,
            options: effectiveOptions(read.options, defaults),
          },
          "copy",
        );
        if ("error" in again) throw new Error(again.error);
        expect(wire(again.args)).toEqual(wire(assembled.args));
      }),
      propertyRuns(),
    );
  });

  it("any text gives a request or an error text, never a throw", () => {
    const words = fc.array(
      fc.oneof(
        text,
        fc.constantFrom(
          "-X",
          "-H",
          "-d",
          "-F",
          "--data-urlencode",
          "-u",
          "--url",
          "-G",
          "-sSLk",
          "--",
          "-",
        ),
      ),
    );
    fc.assert(
      fc.property(
        fc.oneof(
          text,
          words.map((w) => ["curl", ...w].join(" ")),
        ),
        (input) => {
          const read = parseCurl(input, newId);
          if ("error" in read) expect(read.error).toMatch(/\S/);
          else expect(typeof read.url).toBe("string");
        },
      ),
      propertyRuns(),
    );
  });
});
