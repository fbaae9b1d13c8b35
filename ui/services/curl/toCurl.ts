// The curl command line that sends what Send sends: the assembled call, every value quoted for a
// POSIX shell (bash, zsh, dash with $'...').
import type { HttpRequestArgs } from "../requestParts/assemble";
import { type BasicCredentials, fieldsToSend } from "../snippets/common";
import { shellQuote } from "./shellWords";
import { t } from "../../i18n";

const hasField = (args: HttpRequestArgs, name: string) =>
  args.header_list.some(([n]) => n.toLowerCase() === name);

// curl reads "-" as the standard input; "./-" is the file of that name.
const filePath = (path: string) => (path === "-" ? "./-" : path);

function bodyWords(args: HttpRequestArgs): string[] {
  const words: string[] = [];
  if (args.multipart) {
    for (const part of args.multipart) {
      if ("file" in part) {
        // curl reads a double-quoted file name with \ escapes, so any path passes.
        const path = filePath(part.file).replace(/[\\"]/g, (c) => `\\${c}`);
        words.push("-F", shellQuote(`${part.name}=@"${path}"`));
      } else {
        words.push("--form-string", shellQuote(`${part.name}=${part.value}`));
      }
    }
  } else if (args.body_file !== undefined) {
    words.push("--data-binary", shellQuote(`@${filePath(args.body_file)}`));
  } else if (args.body !== null) {
    // curl would add a form type to a body that has none; Send adds none.
    if (!hasField(args, "content-type")) words.push("-H", shellQuote("Content-Type:"));
    words.push("--data-raw", shellQuote(args.body));
  }
  return words;
}

/** The command, one option per line; or why no shell command can carry the request. */
export function toCurl(
  args: HttpRequestArgs,
  credentials?: BasicCredentials,
): string | { error: string } {
  const texts = [args.url, args.body ?? "", ...args.header_list.flat()];
  for (const part of args.multipart ?? [])
    texts.push(part.name, "file" in part ? part.file : part.value);
  if (args.body_file !== undefined) texts.push(args.body_file);
  if (texts.some((t) => t.includes("\0"))) {
    return { error: t("sidebar.curl.nul") };
  }
  if (args.multipart?.some((p) => p.name.includes("="))) {
    return { error: t("sidebar.curl.formEquals") };
  }

  const hasBody = args.body !== null || args.body_file !== undefined || !!args.multipart;
  const lines: string[][] = [["curl"]];
  if (args.method === "HEAD") lines[0].push("--head");
  else if (!(args.method === (hasBody ? "POST" : "GET"))) lines[0].push("-X", args.method);
  lines[0].push(shellQuote(args.url));

  const { fields, basic } = fieldsToSend(args, credentials);
  if (basic) lines.push(["-u", shellQuote(`${basic.username}:${basic.password}`)]);
  for (const [name, value] of fields) {
    // "name;" is how curl sends a field with an empty value.
    lines.push(["-H", shellQuote(value.trim() === "" ? `${name};` : `${name}: ${value}`)]);
  }
  const body = bodyWords(args);
  for (let i = 0; i < body.length; i += 2) lines.push(body.slice(i, i + 2));
  if (!args.options.verify_tls) lines.push(["-k"]);
  if (args.options.follow_redirects) {
    lines.push(["-L", "--max-redirs", String(args.options.max_redirects)]);
  }
  return lines.map((words) => words.join(" ")).join(" \\\n  ");
}
