// Each "Copy as code" language run for real (node, python3 with requests, go, httpie) against a
// loopback server: the code must run as copied and send the assembled call.
import { execFile } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { type Received, recordingServer } from "../../tests/helpers/recordingServer";
import type { HttpRequestArgs } from "../requestParts/assemble";
import type { SnippetTarget } from "./common";
import { snippetTargets } from "./targets";

const loopback = recordingServer();
const dir = mkdtempSync(join(tmpdir(), "snippets-"));

function run(file: string, program: string, argv: string[]): Promise<void> {
  return new Promise((resolve, reject) => {
    execFile(
      program,
      argv,
      { cwd: dir, env: { ...process.env, GOCACHE: join(dir, "go") } },
      (error, _o, stderr) =>
        error ? reject(new Error(`${file}: ${error.message}\n${stderr}`)) : resolve(),
    );
  });
}

// How each language's code is run from a file.
const runners: Record<string, { ext: string; run: (file: string) => Promise<void> }> = {
  "JavaScript fetch": { ext: "mjs", run: (f) => run(f, "node", [f]) },
  "Python requests": { ext: "py", run: (f) => run(f, "python3", [f]) },
  "Go net/http": { ext: "go", run: (f) => run(f, "go", ["run", f]) },
  // stdin is empty unless the code redirects it for a file body.
  HTTPie: {
    ext: "sh",
    run: (f) =>
      run(f, "bash", ["-c", `http() { command http "$@" >/dev/null; }; . ${f} </dev/null`]),
  },
};

const options = { timeout_ms: 0, follow_redirects: false, max_redirects: 10, verify_tls: true };
const tricky = `it's "quoted" $HOME \`id\` \\back\\ ; & | < > %41`;
// As the app encodes a query value ("'" too, which fetch would encode anyway).
const query = encodeURIComponent(tricky).replace(/'/g, "%27");
const text = `{"a": "line 1\\nline 2", "b": ${JSON.stringify(tricky)}, "c": "é ☃ 😀"}\n\ttab`;
const bytes = Buffer.from(Array.from({ length: 300 }, (_, i) => (i * 37 + 11) % 256));

const basic = { username: "me", password: `p@ss:w'o"rd $x \\` };
const basicField = `Basic ${Buffer.from(`${basic.username}:${basic.password}`).toString("base64")}`;

/** The request with its field names in lower case, as each language writes them its own way. */
const withLowerNames = (r: Received): Received => ({
  ...r,
  fields: r.fields.map(([n, v]) => [n.toLowerCase(), v]),
});

interface Case {
  name: string;
  args: () => HttpRequestArgs;
  basic?: typeof basic;
  fields: Array<[string, string]>;
  check: (r: Received) => void;
}

const base = (over: Partial<HttpRequestArgs>): HttpRequestArgs => ({
  method: "GET",
  url: `${loopback.origin}/`,
  headers: {},
  header_list: [],
  body: null,
  options: { ...options, request_id: "copy" },
  ...over,
});

const cases: Case[] = [
  {
    name: "a POST with a text body, tricky header values and a query",
    args: () =>
      base({
        method: "POST",
        url: `${loopback.origin}/p?q=${query}`,
        header_list: [
          ["Content-Type", "application/json"],
          ["X-Tricky", tricky],
        ],
        body: text,
      }),
    fields: [
      ["content-type", "application/json"],
      ["x-tricky", tricky],
    ],
    check: (r) => {
      expect(r.method).toBe("POST");
      expect(r.url).toBe(`/p?q=${query}`);
      expect(r.body.toString()).toBe(text);
    },
  },
  {
    name: "a PATCH with a file body and Basic auth",
    args: () => {
      const path = join(dir, `it's a "file".bin`);
      writeFileSync(path, bytes);
      return base({
        method: "PATCH",
        body_file: path,
        header_list: [["Authorization", basicField]],
      });
    },
    basic,
    fields: [
      ["content-type", "application/octet-stream"],
      ["authorization", basicField],
    ],
    check: (r) => {
      expect(r.method).toBe("PATCH");
      expect(r.body.equals(bytes)).toBe(true);
    },
  },
  {
    name: "a multipart form with a text part and a file part",
    args: () => {
      const path = join(dir, "part.txt");
      writeFileSync(path, "file content\n");
      return base({
        method: "PUT",
        multipart: [
          { name: "note", value: "@literal é" },
          { name: "upload", file: path },
        ],
      });
    },
    fields: [],
    check: (r) => {
      expect(r.method).toBe("PUT");
      const body = r.body.toString();
      const part = (name: string) =>
        new RegExp(`name="${name}"[^\\r]*\\r\\n(?:[^\\r]+\\r\\n)*\\r\\n([\\s\\S]*?)\\r\\n--`).exec(
          body,
        )?.[1];
      expect(part("note")).toBe("@literal é");
      expect(part("upload")).toBe("file content\n");
      expect(r.fields.find(([n]) => n === "content-type")?.[1]).toMatch(
        /^multipart\/form-data; boundary=/,
      );
    },
  },
];

describe.each(snippetTargets.map((t) => [t.label, t] as [string, SnippetTarget]))(
  "%s code runs and sends the call",
  (label, target) => {
    it.each(cases.map((c) => [c.name, c] as [string, Case]))(
      "%s",
      async (_name, c) => {
        loopback.received.length = 0;
        const file = join(
          dir,
          `${label.replace(/\W/g, "_")}-${cases.indexOf(c)}.${runners[label].ext}`,
        );
        writeFileSync(file, target.generate(c.args(), c.basic));
        await runners[label].run(file);
        expect(loopback.received).toHaveLength(1);
        const r = withLowerNames(loopback.received[0]);
        for (const [name, value] of c.fields) {
          expect(r.fields.filter(([n]) => n === name)).toEqual([[name, value]]);
        }
        c.check(r);
      },
      120_000,
    );
  },
);
