// The HTTPie command line (3.2 or later, for --raw), quoted for a POSIX shell.
import type { HttpRequestArgs } from "../requestParts/assemble";
import { shellQuote } from "../curl/shellWords";
import { type BasicCredentials, type SnippetTarget, fieldsToSend } from "./common";

// In an item, these would be read as the separator between name and value; a value's first
// "@" or "=" would make "=@" (a file) or "==" (a query parameter) of the separator.
const escapeName = (name: string) => name.replace(/[\\:=@;]/g, (c) => `\\${c}`);

function generate(args: HttpRequestArgs, credentials?: BasicCredentials): string {
  const flags: string[] = [];
  const items: string[] = [];
  let stdin = "";
  if (!args.options.verify_tls) flags.push("--verify=no");
  if (args.options.follow_redirects) {
    flags.push("--follow", `--max-redirects=${args.options.max_redirects}`);
  }
  const { fields, basic } = fieldsToSend(args, credentials);
  if (basic) flags.push(`--auth=${shellQuote(`${basic.username}:${basic.password}`)}`);
  for (const [name, value] of fields) {
    items.push(shellQuote(value.trim() === "" ? `${name};` : `${name}:${value}`));
  }
  const typed = fields.some(([n]) => n.toLowerCase() === "content-type");
  if (args.multipart) {
    flags.push("--multipart");
    for (const part of args.multipart) {
      items.push(
        shellQuote(
          "file" in part
            ? `${escapeName(part.name)}@${part.file}`
            : `${escapeName(part.name)}=${part.value.replace(/^[@=]/, "\\$&")}`,
        ),
      );
    }
  } else if (args.body_file !== undefined) {
    stdin = ` < ${shellQuote(args.body_file)}`;
  } else if (args.body !== null) {
    flags.push(`--raw=${shellQuote(args.body)}`);
    // HTTPie would call the text JSON; Send gives it no type.
    if (!typed) items.push(shellQuote("Content-Type:"));
  }
  // Reading stdin as a body is HTTPie's habit when it is not a terminal (scripts, CI).
  if (stdin === "") flags.unshift("--ignore-stdin");
  const words = ["http", ...flags, args.method, shellQuote(args.url), ...items];
  return words.join(" ") + stdin;
}

export const httpieTarget: SnippetTarget = { label: "HTTPie", generate };
