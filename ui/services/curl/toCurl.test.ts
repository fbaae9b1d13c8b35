// "Copy as cURL" run by bash with the real curl against a loopback server: what arrives must be
// the call as assembled, byte for byte, whatever the values hold.
import { execFile } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { type Received, recordingServer } from "../../tests/helpers/recordingServer";
import type { HttpRequestArgs } from "../requestParts/assemble";
import { toCurl } from "./toCurl";

const loopback = recordingServer();
const dir = mkdtempSync(join(tmpdir(), "to-curl-"));

function runInBash(command: string): Promise<void> {
  return new Promise((resolve, reject) => {
    execFile(
      "bash",
      ["-c", `${command} --silent --show-error -o /dev/null`],
      { cwd: dir },
      (error, _o, stderr) => (error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve()),
    );
  });
}

const options = { timeout_ms: 0, follow_redirects: false, max_redirects: 10, verify_tls: true };
const args = (over: Partial<HttpRequestArgs>): HttpRequestArgs => ({
  method: "GET",
  url: `${loopback.origin}/`,
  headers: {},
  header_list: [],
  body: null,
  options: { ...options, request_id: "copy" },
  ...over,
});

const tricky = `it's "quoted" $HOME \`id\` $(id) \\back\\ ; & | < > * ? ~ # ! é ☃ 😀 %41`;
const controls = "line 1\nline 2\r\n\ttab \x1b[31mred\x1b[0m \x7f end\\";
const bytes = Buffer.from(Array.from({ length: 512 }, (_, i) => (i * 37 + 11) % 256));

// Fields curl adds on its own; Send leaves them to the server's defaults.
const CURL_OWN = new Set(["host", "user-agent", "accept", "content-length"]);
const ownFields = (r: Received) => r.fields.filter(([n]) => !CURL_OWN.has(n.toLowerCase()));

describe("Copy as cURL sends the assembled call through bash and curl", () => {
  const cases: Array<[string, () => HttpRequestArgs, (r: Received) => void]> = [
    [
      "Basic credentials go as -u and arrive as Send's field",
      () => {
        const field = `Basic ${Buffer.from(`me:${tricky}`).toString("base64")}`;
        return args({ header_list: [["Authorization", field]] });
      },
      (r) =>
        expect(ownFields(r)).toEqual([
          ["Authorization", `Basic ${Buffer.from(`me:${tricky}`).toString("base64")}`],
        ]),
    ],
    [
      "a GET with tricky header values and an encoded query",
      () =>
        args({
          url: `${loopback.origin}/p%20a/th?q=${encodeURIComponent(tricky)}&x=1`,
          header_list: [
            ["X-Tricky", tricky],
            ["X-Empty", ""],
            ["X-Dup", "1"],
            ["X-Dup", "2"],
          ],
        }),
      (r) => {
        expect(r.method).toBe("GET");
        expect(r.url).toBe(`/p%20a/th?q=${encodeURIComponent(tricky)}&x=1`);
        expect(ownFields(r)).toEqual([
          ["X-Tricky", Buffer.from(tricky).toString("latin1")],
          ["X-Empty", ""],
          ["X-Dup", "1"],
          ["X-Dup", "2"],
        ]);
        expect(r.body.length).toBe(0);
      },
    ],
    [
      "a POST whose body holds line breaks, control bytes and quotes",
      () =>
        args({
          method: "POST",
          header_list: [["Content-Type", "application/json"]],
          body: JSON.stringify({ a: controls, b: tricky }) + controls,
        }),
      (r) => {
        expect(r.method).toBe("POST");
        expect(ownFields(r)).toEqual([["Content-Type", "application/json"]]);
        expect(r.body.toString()).toBe(JSON.stringify({ a: controls, b: tricky }) + controls);
      },
    ],
    [
      "a text body without a type goes without one, by another method",
      () => args({ method: "PUT", body: "@not-a-file" }),
      (r) => {
        expect(r.method).toBe("PUT");
        expect(ownFields(r)).toEqual([]);
        expect(r.body.toString()).toBe("@not-a-file");
      },
    ],
    [
      "a file body is sent byte for byte from a path with quotes and blanks",
      () => {
        const path = join(dir, `it's a "file" $x.bin`);
        writeFileSync(path, bytes);
        return args({ method: "PATCH", body_file: path });
      },
      (r) => {
        expect(r.method).toBe("PATCH");
        expect(ownFields(r)).toEqual([["Content-Type", "application/octet-stream"]]);
        expect(r.body.equals(bytes)).toBe(true);
      },
    ],
    [
      "a multipart form keeps text parts literal and reads file parts",
      () => {
        const path = join(dir, `part "\\" 'x'.txt`);
        writeFileSync(path, "file content\n");
        return args({
          method: "POST",
          multipart: [
            { name: "at", value: "@/etc/passwd" },
            { name: "lt", value: "<x;type=text/html" },
            { name: "multi", value: controls },
            { name: "upload", file: path },
          ],
        });
      },
      (r) => {
        const text = r.body.toString("latin1");
        const part = (name: string) => {
          const m = new RegExp(
            `name="${name}"[^\\r]*\\r\\n(?:[^\\r]+\\r\\n)*\\r\\n([\\s\\S]*?)\\r\\n--`,
          );
          return m.exec(text)?.[1];
        };
        expect(part("at")).toBe("@/etc/passwd");
        expect(part("lt")).toBe("<x;type=text/html");
        expect(part("multi")).toBe(Buffer.from(controls).toString("latin1"));
        expect(part("upload")).toBe("file content\n");
      },
    ],
    [
      "a file named - is that file, not the standard input",
      () => {
        writeFileSync(join(dir, "-"), "dash file\n");
        return args({ method: "PUT", body_file: "-" });
      },
      (r) => expect(r.body.toString()).toBe("dash file\n"),
    ],
    [
      "a HEAD is asked with --head",
      () => args({ method: "HEAD" }),
      (r) => expect(r.method).toBe("HEAD"),
    ],
  ];

  it.each(cases)("%s", async (_name, make, check) => {
    loopback.received.length = 0;
    const made = make();
    const field = made.header_list.find(([n]) => n === "Authorization");
    const command = toCurl(made, field ? { username: "me", password: tricky } : undefined);
    if (field && typeof command === "string") expect(command).toContain(" -u ");
    if (typeof command !== "string") throw new Error(command.error);
    await runInBash(command);
    expect(loopback.received).toHaveLength(1);
    check(loopback.received[0]);
  });

  it("refuses what a shell word cannot hold", () => {
    expect(toCurl(args({ method: "POST", body: "a\0b" }))).toEqual({
      error: "A shell command cannot carry a NUL character",
    });
  });
});
