// A project as the files of a folder and back: the same project gives the same bytes, one edit
// changes one file, secrets stay out, and hand-broken or crafted files are named and left out.
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import type { ProjectDocument } from "../interchange/projectDocument";
import { NameSet, safeName } from "./fileNames";
import type { FolderFile } from "./layout";
import { readProjectFolder } from "./readFolder";
import { projectFolderFiles } from "./writeFolder";

const FIXTURE = path.resolve(
  import.meta.dirname,
  "../../tests/fixtures/import/tessarin-project.json",
);
const project = (): ProjectDocument => JSON.parse(readFileSync(FIXTURE, "utf8")) as ProjectDocument;

const byPath = (files: FolderFile[]) => new Map(files.map((f) => [f.path, f.text]));

describe("project folder files", () => {
  it("a project written as files and read back is the same project, secrets left out", () => {
    // Literal secrets in the basic password and the API key; "{{token}}" only names a variable.
    const withSecrets = (password: string, key: string): ProjectDocument => {
      const doc = project();
      const upload = doc.folders[0].folders[0].requests[0];
      const search = doc.requests[0];
      if (upload.auth.type !== "basic" || search.auth.type !== "apikey") {
        throw new Error("fixture changed");
      }
      upload.auth.password = password;
      search.auth.value = key;
      return doc;
    };
    const files = projectFolderFiles(withSecrets("p:ss", "k1"));
    expect(files.map((f) => f.path)).toEqual([
      "project.yaml",
      "Orders/folder.yaml",
      "Orders/Uploads/folder.yaml",
      "Orders/Uploads/Upload form.request.yaml",
      "Orders/Uploads/Upload binary.request.yaml",
      "Orders/Create order.request.yaml",
      "Empty folder/folder.yaml",
      "Search.request.yaml",
      "Login form.request.yaml",
      "Ping text.request.yaml",
      "Local.environment.yaml",
      "Empty.environment.yaml",
    ]);
    const text = files.map((f) => f.text).join("");
    expect(text).not.toContain("p:ss");
    expect(text).not.toMatch(/value: k1/);
    expect(text).toContain('token: "{{token}}"');

    const read = readProjectFolder(files, "ignored");
    expect(read.skipped).toEqual([]);
    expect(read.document).toEqual(withSecrets("", ""));

    // Again, and from what was read: byte for byte the same files.
    expect(projectFolderFiles(withSecrets("p:ss", "k1"))).toEqual(files);
    expect(projectFolderFiles(read.document)).toEqual(files);
  });

  it("a request file has one field per line and keeps its body as typed", () => {
    const doc = project();
    const create = doc.folders[0].requests[0];
    create.body = { type: "json", text: '{\n  "item": 1,\n  "note": "a: b"\n}\n' };
    const text = byPath(projectFolderFiles(doc)).get("Orders/Create order.request.yaml");
    expect(text).toBe(`name: Create order
method: POST
url: "{{host}}/orders"
params:
  - key: dry_run
    value: "1"
    description: validate only
    enabled: false
  - key: lang
    value: es
    description: ""
    enabled: true
headers:
  - key: X-Trace
    value: abc
    enabled: true
  - key: X-Off
    value: no
    enabled: false
auth:
  type: bearer
  token: "{{token}}"
body:
  type: json
  text: |
    {
      "item": 1,
      "note": "a: b"
    }
options:
  timeout_ms: 5000
  follow_redirects: true
  max_redirects: null
  verify_tls: null
`);
    expect(readProjectFolder(projectFolderFiles(doc), "x").document.folders[0].requests[0]).toEqual(
      create,
    );
  });

  it("an edit to one request changes that request's file alone", () => {
    const before = byPath(projectFolderFiles(project()));
    const doc = project();
    doc.folders[0].requests[0].headers.push({ key: "Accept", value: "text/csv", enabled: true });
    const after = byPath(projectFolderFiles(doc));
    const changed = [...after].filter(([file, text]) => before.get(file) !== text);
    expect(changed.map(([file]) => file)).toEqual(["Orders/Create order.request.yaml"]);
    expect([...after.keys()]).toEqual([...before.keys()]);
  });

  it.each([
    ["Get user", "Get user"],
    ['a/b\\c:d*e?f"g<h>i|j', "a_b_c_d_e_f_g_h_i_j"],
    ["tab\there", "tab_here"],
    ["..hidden", "__hidden"],
    ["trailing. ", "trailing"],
    ["   ", "request"],
    ["CON", "CON_"],
    ["com1.txt", "com1.txt_"],
    ["é".repeat(100), "é".repeat(80)],
  ])("the name %j becomes the file name part %j", (name, safe) => {
    expect(safeName(name, "request")).toBe(safe);
  });

  it("names are made unique in order, ignoring case, around the reserved ones", () => {
    const names = new NameSet(["project.yaml"]);
    expect(
      [
        ["Get", ".request.yaml"],
        ["get", ".request.yaml"],
        ["Get", ".request.yaml"],
        ["project", ".yaml"],
        ["Get", ""],
      ].map(([base, suffix]) => names.take(base, suffix)),
    ).toEqual([
      "Get.request.yaml",
      "get (2).request.yaml",
      "Get (3).request.yaml",
      "project (2).yaml",
      "Get",
    ]);
  });

  it("bad files are each named with the reason and the rest comes in", () => {
    const files = projectFolderFiles(project()).filter(
      (f) => f.path !== "Orders/Uploads/Upload form.request.yaml",
    );
    const replace = (file: string, text: string) => {
      const at = files.findIndex((f) => f.path === file);
      files[at] = { path: file, text };
    };
    replace("Ping text.request.yaml", "name: Ping\nmethod: [GET\n");
    replace("Search.request.yaml", "name: Search\nmethod: 5\n");
    replace("Orders/Uploads/folder.yaml", "- not a folder\n");
    // A crafted order list naming paths outside the folder, or deeper in it, picks nothing.
    replace(
      "project.yaml",
      "format: tessarin-folder\nversion: 1\nname: Orders API\norder:\n  - ../../etc/passwd\n  - /etc/passwd\n  - Orders/Create order.request.yaml\n  - Login form.request.yaml\n  - Orders\n",
    );
    files.push(
      { path: "Orders/Local.environment.yaml", text: "name: Misplaced\n" },
      { path: "docker-compose.yaml", text: "services: {}\n" },
      { path: "Hand made.request.yaml", text: "url: http://127.0.0.1/x\n" },
    );

    const read = readProjectFolder(files, "orders-repo");
    expect(read.skipped).toEqual([
      {
        item: "Orders/Uploads/folder.yaml",
        reason: "not valid: expected fields, one per line as name: value",
      },
      {
        item: "Search.request.yaml",
        reason: "not valid: method: Invalid type: Expected string but received 5",
      },
      {
        item: "Ping text.request.yaml",
        reason: expect.stringMatching(/^not valid YAML: /) as string,
      },
      {
        item: "Orders/Local.environment.yaml",
        reason: "environments belong in the project's top folder",
      },
      {
        item: "docker-compose.yaml",
        reason:
          "not a file of a project folder (project.yaml, folder.yaml, *.request.yaml, *.environment.yaml)",
      },
    ]);
    const doc = read.document;
    expect(doc.project).toEqual({ name: "Orders API", description: "", icon_color: "" });
    // Listed first in the order they were listed, then the rest by name.
    expect(doc.requests.map((r) => r.name)).toEqual(["Login form", "Hand made"]);
    expect(doc.requests[1]).toMatchObject({ method: "GET", url: "http://127.0.0.1/x", params: [] });
    expect(doc.folders.map((f) => f.name)).toEqual(["Orders", "Empty folder"]);
    // The folder whose own file was broken is kept under its folder's name, with its request.
    expect(doc.folders[0].folders.map((f) => [f.name, f.requests.map((r) => r.name)])).toEqual([
      ["Uploads", ["Upload binary"]],
    ]);
    // This project.yaml lists no environments: they come by name.
    expect(doc.environments.map((e) => e.name)).toEqual(["Empty", "Local"]);
  });

  it("a folder that is not a saved project, or of a newer layout, is refused as a whole", () => {
    expect(() =>
      readProjectFolder([{ path: "Get.request.yaml", text: "name: Get\n" }], "repo"),
    ).toThrow("The folder holds no project.yaml: choose a folder written by Save as folder");
    expect(() =>
      readProjectFolder(
        [{ path: "project.yaml", text: "format: tessarin-folder\nversion: 2\nname: Next\n" }],
        "repo",
      ),
    ).toThrow("This project folder has version 2; this Tessarin reads version 1");
    // A project.yaml broken by hand names the project after its folder.
    const read = readProjectFolder([{ path: "project.yaml", text: "name: [\n" }], "orders-repo");
    expect(read.document.project.name).toBe("orders-repo");
    expect(read.skipped.map((s) => s.item)).toEqual(["project.yaml"]);
  });
});
