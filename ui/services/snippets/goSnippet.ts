// Go with net/http: a whole program that builds and runs as it stands.
import type { HttpRequestArgs } from "../requestParts/assemble";
import { DEFAULT_MAX_REDIRECTS } from "../requestParts/options";
import {
  type BasicCredentials,
  type SnippetTarget,
  baseName,
  fieldsToSend,
  literal,
} from "./common";

const CHECK = ["\tif err != nil {", "\t\tpanic(err)", "\t}"];

function bodyLines(args: HttpRequestArgs, imports: Set<string>): { lines: string[]; body: string } {
  const lines: string[] = [];
  if (args.multipart) {
    imports.add("bytes").add("mime/multipart");
    lines.push("\tvar body bytes.Buffer", "\tform := multipart.NewWriter(&body)");
    for (const part of args.multipart) {
      if ("file" in part) {
        imports.add("os").add("io");
        lines.push(
          "\t{",
          `\t\tfile, err := os.Open(${literal(part.file)})`,
          ...CHECK.map((l) => `\t${l}`),
          "\t\tdefer file.Close()",
          `\t\tpart, err := form.CreateFormFile(${literal(part.name)}, ${literal(baseName(part.file))})`,
          ...CHECK.map((l) => `\t${l}`),
          "\t\tif _, err := io.Copy(part, file); err != nil {",
          "\t\t\tpanic(err)",
          "\t\t}",
          "\t}",
        );
      } else {
        lines.push(
          `\tif err := form.WriteField(${literal(part.name)}, ${literal(part.value)}); err != nil {`,
          "\t\tpanic(err)",
          "\t}",
        );
      }
    }
    lines.push("\tif err := form.Close(); err != nil {", "\t\tpanic(err)", "\t}", "");
    return { lines, body: "&body" };
  }
  if (args.body_file !== undefined) {
    imports.add("os");
    lines.push(`\tbody, err := os.Open(${literal(args.body_file)})`, ...CHECK);
    lines.push("\tdefer body.Close()", "");
    return { lines, body: "body" };
  }
  if (args.body !== null) {
    imports.add("strings");
    lines.push(`\tbody := strings.NewReader(${literal(args.body)})`, "");
    return { lines, body: "body" };
  }
  return { lines, body: "nil" };
}

function clientLines(args: HttpRequestArgs, imports: Set<string>): string[] {
  const { follow_redirects: follow, max_redirects: most, verify_tls: verify } = args.options;
  const members: string[] = [];
  if (!verify) {
    imports.add("crypto/tls");
    members.push(
      "\t\tTransport: &http.Transport{TLSClientConfig: &tls.Config{InsecureSkipVerify: true}},",
    );
  }
  if (!follow || most !== DEFAULT_MAX_REDIRECTS) {
    const stop = follow ? `len(via) >= ${most}` : "true";
    members.push(
      "\t\tCheckRedirect: func(req *http.Request, via []*http.Request) error {",
      `\t\t\tif ${stop} {`,
      "\t\t\t\treturn http.ErrUseLastResponse",
      "\t\t\t}",
      "\t\t\treturn nil",
      "\t\t},",
    );
  }
  return members.length === 0
    ? ["\tclient := &http.Client{}"]
    : ["\tclient := &http.Client{", ...members, "\t}"];
}

function generate(args: HttpRequestArgs, credentials?: BasicCredentials): string {
  const imports = new Set(["fmt", "io", "net/http"]);
  const body = bodyLines(args, imports);
  const lines = [
    ...body.lines,
    `\treq, err := http.NewRequest(${literal(args.method)}, ${literal(args.url)}, ${body.body})`,
    ...CHECK,
  ];
  const { fields, basic } = fieldsToSend(args, credentials);
  if (basic)
    lines.push(`\treq.SetBasicAuth(${literal(basic.username)}, ${literal(basic.password)})`);
  for (const [name, value] of fields) {
    lines.push(`\treq.Header.Add(${literal(name)}, ${literal(value)})`);
  }
  if (args.multipart) lines.push('\treq.Header.Set("Content-Type", form.FormDataContentType())');
  lines.push(
    "",
    ...clientLines(args, imports),
    "\tres, err := client.Do(req)",
    ...CHECK,
    "\tdefer res.Body.Close()",
    "\tout, err := io.ReadAll(res.Body)",
    ...CHECK,
    "\tfmt.Println(res.Status)",
    "\tfmt.Println(string(out))",
  );
  const sorted = [...imports].sort().map((i) => `\t${literal(i)}`);
  return ["package main", "", "import (", ...sorted, ")", "", "func main() {", ...lines, "}"].join(
    "\n",
  );
}

export const goTarget: SnippetTarget = { label: "Go net/http", generate };
