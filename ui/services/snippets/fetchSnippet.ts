// JavaScript fetch, as run by Node 20 or later (an ES module: top-level await, files read with
// openAsBlob).
import type { HttpRequestArgs } from "../requestParts/assemble";
import {
  type BasicCredentials,
  type SnippetTarget,
  baseName,
  fieldsToSend,
  literal,
} from "./common";

function generate(args: HttpRequestArgs, credentials?: BasicCredentials): string {
  const lines: string[] = [];
  const usesFiles = args.body_file !== undefined || !!args.multipart?.some((p) => "file" in p);
  if (usesFiles) lines.push('import { openAsBlob } from "node:fs";', "");
  if (!args.options.verify_tls) {
    lines.push(
      "// TLS certificate verification is off for this request:",
      "// run with NODE_TLS_REJECT_UNAUTHORIZED=0 to do the same.",
      "",
    );
  }
  let body: string | null = null;
  if (args.multipart) {
    lines.push("const form = new FormData();");
    for (const part of args.multipart) {
      lines.push(
        "file" in part
          ? `form.append(${literal(part.name)}, await openAsBlob(${literal(part.file)}), ${literal(baseName(part.file))});`
          : `form.append(${literal(part.name)}, ${literal(part.value)});`,
      );
    }
    lines.push("");
    body = "form";
  } else if (args.body_file !== undefined) {
    body = `await openAsBlob(${literal(args.body_file)})`;
  } else if (args.body !== null) {
    body = literal(args.body);
  }

  lines.push(`const response = await fetch(${literal(args.url)}, {`);
  lines.push(`  method: ${literal(args.method)},`);
  const { fields, basic } = fieldsToSend(args, credentials);
  if (fields.length > 0 || basic) {
    lines.push("  headers: [");
    if (basic) {
      const pair = literal(`${basic.username}:${basic.password}`);
      lines.push(`    ["Authorization", "Basic " + Buffer.from(${pair}).toString("base64")],`);
    }
    for (const [name, value] of fields) lines.push(`    [${literal(name)}, ${literal(value)}],`);
    lines.push("  ],");
  }
  if (body !== null) lines.push(`  body: ${body},`);
  lines.push(`  redirect: ${literal(args.options.follow_redirects ? "follow" : "manual")},`);
  lines.push("});", "", "console.log(response.status, response.statusText);");
  lines.push("console.log(await response.text());");
  return lines.join("\n");
}

export const fetchTarget: SnippetTarget = { label: "JavaScript fetch", generate };
