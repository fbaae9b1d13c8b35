// Python with the requests package.
import type { HttpRequestArgs } from "../requestParts/assemble";
import { type BasicCredentials, type SnippetTarget, fieldsToSend, literal } from "./common";

function generate(args: HttpRequestArgs, credentials?: BasicCredentials): string {
  const lines = ["import requests", "", `url = ${literal(args.url)}`];
  const call = [`${literal(args.method)}`, "url"];

  // A dict holds one value per name: repeated fields are joined as HTTP allows.
  const fields = new Map<string, { name: string; values: string[] }>();
  const { fields: list, basic } = fieldsToSend(args, credentials);
  for (const [name, value] of list) {
    const key = name.toLowerCase();
    const field = fields.get(key) ?? { name, values: [] };
    field.values.push(value);
    fields.set(key, field);
  }
  if (fields.size > 0) {
    lines.push("headers = {");
    for (const { name, values } of fields.values()) {
      const joined = values.join(name.toLowerCase() === "cookie" ? "; " : ", ");
      lines.push(`    ${literal(name)}: ${literal(joined)},`);
    }
    lines.push("}");
    call.push("headers=headers");
  }

  if (args.multipart) {
    lines.push("files = [");
    for (const part of args.multipart) {
      lines.push(
        "file" in part
          ? `    (${literal(part.name)}, open(${literal(part.file)}, "rb")),`
          : `    (${literal(part.name)}, (None, ${literal(part.value)})),`,
      );
    }
    lines.push("]");
    call.push("files=files");
  } else if (args.body_file !== undefined) {
    lines.push(`data = open(${literal(args.body_file)}, "rb")`);
    call.push("data=data");
  } else if (args.body !== null) {
    lines.push(`data = ${literal(args.body)}.encode("utf-8")`);
    call.push("data=data");
  }
  if (basic) {
    // As bytes: requests would encode text credentials as Latin-1, Send uses UTF-8.
    call.push(`auth=(${literal(basic.username)}.encode(), ${literal(basic.password)}.encode())`);
  }
  call.push(`allow_redirects=${args.options.follow_redirects ? "True" : "False"}`);
  if (!args.options.verify_tls) call.push("verify=False");

  lines.push("", `response = requests.request(${call.join(", ")})`, "");
  lines.push("print(response.status_code, response.reason)", "print(response.text)");
  return lines.join("\n");
}

export const pythonTarget: SnippetTarget = { label: "Python requests", generate };
