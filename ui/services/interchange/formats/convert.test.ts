import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import type { FolderDoc, ProjectDocument, RequestDoc } from "../projectDocument";
import { convertText } from "./convert";

const FIXTURES = path.resolve(import.meta.dirname, "../../../tests/fixtures/import");
const fixture = (name: string) => readFileSync(path.join(FIXTURES, name), "utf8");

function describeRequest(r: RequestDoc): string {
  const params = r.params.map((p) => `${p.enabled ? "" : "!"}${p.key}=${p.value}`).join("&");
  const headers = r.headers.map((h) => `${h.enabled ? "" : "!"}${h.key}: ${h.value}`).join(", ");
  const auth = Object.values(r.auth).join(" ");
  const body =
    r.body.type === "json" || r.body.type === "raw"
      ? `${r.body.type} ${JSON.stringify(r.body.text)}`
      : r.body.type === "form-data" || r.body.type === "x-www-form-urlencoded"
        ? `${r.body.type} ${r.body.fields.map((f) => `${f.enabled ? "" : "!"}${f.name}=${f.kind === "file" ? `@${f.file}` : f.value}`).join("&")}`
        : r.body.type === "binary"
          ? `binary ${r.body.path}`
          : "none";
  return [
    `${r.name}: ${r.method} ${r.url}`,
    params && `?${params}`,
    headers && `[${headers}]`,
    `auth ${auth}`,
    `body ${body}`,
  ]
    .filter(Boolean)
    .join(" | ");
}

/** One line per folder and request, indented by depth: the whole tree at a glance. */
function outline(doc: { folders: FolderDoc[]; requests: RequestDoc[] }, depth = 0): string[] {
  const pad = "  ".repeat(depth);
  return [
    ...doc.folders.flatMap((f) => [`${pad}${f.name}/`, ...outline(f, depth + 1)]),
    ...doc.requests.map((r) => `${pad}${describeRequest(r)}`),
  ];
}

const environments = (doc: ProjectDocument) =>
  doc.environments.map(
    (e) =>
      `${e.name}: ${e.variables.map((v) => `${v.enabled ? "" : "!"}${v.secret ? "*" : ""}${v.name}=${v.value}`).join(" ")}`,
  );

const cases = [
  {
    file: "postman-v2.1.json",
    format: "Postman Collection v2.1",
    project: "Shop",
    outline: [
      "Products/",
      "  List products: GET {{host}}/products | ?page=2&!size=10 | [Accept: application/json, !X-Off: 1] | auth basic ana pw | body none",
      '  Create product: POST {{host}}/products | auth none | body json "{\\"name\\": \\"cup\\"}"',
      "  Digest only: GET {{host}}/digest | auth none | body none",
      "Upload: POST {{host}}/upload | auth bearer {{token}} | body form-data title=photo&file=@/tmp/photo.jpg",
      "Login: POST {{host}}/login | auth apikey X-Api v query | body x-www-form-urlencoded user=ana",
      "Put file: PUT {{host}}/file | auth bearer {{token}} | body binary /tmp/data.bin",
      'Query graph: POST {{host}}/graphql | auth bearer {{token}} | body json "{\\n  \\"query\\": \\"{ me { id } }\\",\\n  \\"variables\\": {\\n    \\"a\\": 1\\n  }\\n}"',
      'Note: POST {{host}}/note | auth bearer {{token}} | body raw "<note/>"',
    ],
    environments: ["Shop variables: host=http://127.0.0.1:8080 *apiSecret= !unused=u"],
    skipped: [
      "Collection: pre-request script not imported",
      'Request "List products": test script not imported',
      'Request "Digest only": auth type "digest" is not supported',
      'Environment "Shop variables", variable "apiSecret": secret value not imported; enter it again',
    ],
  },
  {
    file: "postman-v2.0.json",
    format: "Postman Collection v2.0",
    project: "Legacy",
    outline: [
      "Who am I: GET http://127.0.0.1:8080/me | ?verbose=1 | [Accept: text/plain] | auth bearer t0k | body none",
      "Plain string request: GET http://127.0.0.1:8080/health | auth none | body none",
    ],
    environments: [],
    skipped: [],
  },
  {
    file: "insomnia-v4.yaml",
    format: "Insomnia export v4",
    project: "Billing",
    outline: [
      "Invoices/",
      "  Archived/",
      "    Old export: POST {{base}}/export | auth none | body form-data year=2020&sheet=@/tmp/sheet.csv",
      "  List invoices: GET {{base}}/invoices | ?status=open&limit=20&!debug=1 | [Accept: application/json] | auth bearer {{token}} | body none",
      'Pay: POST {{base}}/pay | auth none | body json "{\\"amount\\": {{amount}}}"',
    ],
    environments: [
      "Base Environment: base=http://127.0.0.1:8080 amount=10 nested.region=eu",
      "Production: amount=10 nested.region=eu base=http://127.0.0.1:9090",
    ],
    skipped: [
      'Request "Pay": pre-request script not imported',
      'Request "Pay": auth type "oauth2" is not supported',
      '"Stream prices": gRPC requests are not supported',
    ],
  },
  {
    file: "openapi-3.1.yaml",
    format: "OpenAPI 3.1.0",
    project: "Pet Store",
    outline: [
      "pets/",
      "  List pets: GET {{baseUrl}}/pets | ?limit=1&!tag=cat | [X-Request-Id: 00000000-0000-4000-8000-000000000000] | auth bearer {{token}} | body none",
      '  createPet: POST {{baseUrl}}/pets | auth bearer {{token}} | body json "{\\n  \\"name\\": \\"Tom\\",\\n  \\"born\\": \\"2026-01-01\\",\\n  \\"owner\\": {\\n    \\"name\\": \\"string\\",\\n    \\"pets\\": [\\n      null\\n    ]\\n  }\\n}"',
      '  Update a pet: PUT {{baseUrl}}/pets/{{petId}} | auth apikey X-Api-Key {{apiKey}} header | body json "{\\n  \\"name\\": \\"Rex\\",\\n  \\"tag\\": \\"dog\\"\\n}"',
      "  DELETE /pets/{petId}: DELETE {{baseUrl}}/pets/{{petId}} | auth none | body none",
      "Upload photo: POST {{baseUrl}}/upload | auth bearer {{token}} | body form-data caption=hi&photo=@null",
    ],
    environments: [
      "Local: baseUrl=http://127.0.0.1:8080/v1 petId=p-1 *token= *apiKey=",
      "http://127.0.0.1:9090/v1/: baseUrl=http://127.0.0.1:9090/v1 petId=p-1 *token= *apiKey=",
    ],
    skipped: [
      'Operation "List pets": cookie parameter "session" not imported',
      'Operation "Upload photo": oauth2 sign-in is not supported; a bearer token is used',
    ],
  },
  {
    file: "swagger-2.0.json",
    format: "Swagger 2.0",
    project: "Legacy Users",
    outline: [
      "users/",
      "  Get user: GET {{baseUrl}}/users/{{id}} | ?!fields=all | auth apikey api_key {{apiKey}} query | body none",
      '  replaceUser: POST {{baseUrl}}/users/{{id}} | auth none | body json "{\\n  \\"name\\": \\"Ana\\",\\n  \\"manager\\": null\\n}"',
      "  POST /avatar: POST {{baseUrl}}/avatar | auth none | body form-data note=string&image=@null",
    ],
    environments: ["http: baseUrl=http://127.0.0.1:8080/api id=7 *apiKey="],
    skipped: [],
  },
  {
    file: "archive.har",
    format: "HAR 1.2",
    project: "Checkout session",
    outline: [
      "GET /cart: GET http://127.0.0.1:8080/cart | ?id=5&full= | [Accept: application/json] | auth none | body none",
      'POST /checkout: POST http://127.0.0.1:8080/checkout | [Content-Type: application/json] | auth none | body json "{\\"pay\\":true}"',
      "POST /login: POST http://127.0.0.1:8080/login | auth none | body x-www-form-urlencoded user=ana&pw=a&b",
      "PUT /blob: PUT http://127.0.0.1:8080/blob | auth none | body none",
    ],
    environments: [],
    skipped: ["Entry 4 (PUT /blob): binary body not imported"],
  },
];

describe("importing files of other tools", () => {
  it.each(cases)("$file becomes the project it describes", async (c) => {
    const converted = convertText(fixture(c.file), c.file);
    if ("error" in converted) throw new Error(converted.error);
    expect(converted.format).toBe(c.format);
    expect(converted.document.project.name).toBe(c.project);
    expect(outline(converted.document)).toEqual(c.outline);
    expect(environments(converted.document)).toEqual(c.environments);
    expect(converted.skipped.map((s) => `${s.item}: ${s.reason}`)).toEqual(c.skipped);
  });

  it.each([
    ["", "The file is empty"],
    ['{"info": {"name": "x"', "The file is not valid JSON:"],
    ["a: [1, 2\nb: {", "The file is neither JSON nor YAML:"],
    ["[1, 2, 3]", "The file is not a format Tessarin imports"],
    ["just: a map\n", "The file is not a format Tessarin imports"],
    ['{"format": "tessarin-project", "version": 9}', "This project file has version 9"],
    [
      '{"format": "tessarin-project", "version": 1, "project": {}}',
      "The project file is not valid: project.name",
    ],
    ['{"name": "c", "order": [], "requests": []}', "Postman collections v1 are not supported"],
    [
      '{"_type": "export", "__export_format": 3, "resources": []}',
      "Insomnia export format 3 is not supported",
    ],
    ["openapi: 2.5.0\npaths: {}\n", "API description version 2.5.0 is not supported"],
  ])("refuses %j with a reason", async (text, reason) => {
    const converted = convertText(text, "file.json");
    expect("error" in converted && converted.error).toContain(reason);
  });

  // References are resolved however the file spells the key: a text with no "$ref" in it skips
  // the resolver, so one that escapes the key must still be searched.
  it.each([
    ["as written", (text: string) => text],
    ["with the key escaped", (text: string) => text.replaceAll('"$ref"', '"\\u0024ref"')],
  ])("a description whose schemas refer to each other in a loop ends, %s", async (_, spell) => {
    const loop = JSON.stringify({
      openapi: "3.0.3",
      info: { title: "Loop" },
      paths: {
        "/a": {
          post: {
            requestBody: {
              content: { "application/json": { schema: { $ref: "#/components/schemas/A" } } },
            },
          },
        },
      },
      components: {
        schemas: {
          A: { type: "object", properties: { b: { $ref: "#/components/schemas/B" } } },
          B: { type: "object", properties: { a: { $ref: "#/components/schemas/A" } } },
        },
      },
    });
    const converted = convertText(spell(loop), "loop.json");
    if ("error" in converted) throw new Error(converted.error);
    const body = converted.document.requests[0].body;
    expect(body.type === "json" && JSON.parse(body.text)).toEqual({ b: { a: null } });
  });
});

describe("references in an API description", () => {
  // Everything an operation is made of, reached through $refs: path items, parameters, bodies,
  // schemas, examples, security schemes, and references to references.
  const components = {
    parameters: {
      id: { $ref: "#/components/parameters/idAgain" },
      idAgain: {
        name: "id",
        in: "path",
        required: true,
        schema: { $ref: "#/components/schemas/Id" },
      },
      page: {
        name: "page",
        in: "query",
        required: true,
        examples: { one: { $ref: "#/components/examples/two" } },
      },
    },
    examples: { two: { value: 2 } },
    requestBodies: {
      item: { content: { "application/json": { schema: { $ref: "#/components/schemas/Item" } } } },
    },
    schemas: {
      Id: { type: "integer", minimum: 7 },
      Item: {
        type: "object",
        properties: {
          name: { $ref: "#/components/schemas/Name" },
          tags: { type: "array", items: { $ref: "#/components/schemas/Name", example: "red" } },
          parent: { $ref: "#/components/schemas/Item" },
        },
      },
      Name: { type: "string" },
    },
    securitySchemes: { key: { $ref: "#/components/securitySchemes/keyAgain" } },
    pathItems: {},
  };
  const describeWith = (paths: Record<string, unknown>, more: Record<string, unknown> = {}) =>
    JSON.stringify({
      openapi: "3.1.0",
      info: { title: "Refs" },
      paths,
      components: {
        ...components,
        securitySchemes: {
          ...components.securitySchemes,
          keyAgain: { type: "apiKey", in: "header", name: "X-Key" },
        },
        ...more,
      },
    });

  it.each([
    {
      name: "parameters, bodies, schemas, examples and schemes behind references",
      paths: {
        "/items/{id}": {
          parameters: [{ $ref: "#/components/parameters/id" }],
          put: {
            parameters: [{ $ref: "#/components/parameters/page" }],
            requestBody: { $ref: "#/components/requestBodies/item" },
            security: [{ key: [] }],
          },
        },
      },
      outline: [
        'PUT {{baseUrl}}/items/{{id}} | ?page=2 | auth apikey X-Key {{apiKey}} header | body json "{\\n  \\"name\\": \\"string\\",\\n  \\"tags\\": [\\n    \\"red\\"\\n  ],\\n  \\"parent\\": null\\n}"',
      ],
      id: "7",
      skipped: [],
    },
    {
      name: "a path item behind a pointer that escapes its slashes and braces",
      paths: {
        "/base/{id}": { get: { parameters: [{ $ref: "#/components/parameters/id" }] } },
        "/copy": { $ref: "#/paths/~1base~1%7Bid%7D" },
      },
      outline: [
        "GET {{baseUrl}}/base/{{id}} | auth none | body none",
        "GET {{baseUrl}}/copy | auth none | body none",
      ],
      id: "7",
      skipped: [],
    },
    {
      name: "one schema reached by several members and operations, expanded at each",
      paths: {
        "/one": { post: { requestBody: { $ref: "#/components/requestBodies/pair" } } },
        "/two": { put: { requestBody: { $ref: "#/components/requestBodies/pair" } } },
      },
      more: {
        requestBodies: {
          pair: {
            content: { "application/json": { schema: { $ref: "#/components/schemas/Pair" } } },
          },
        },
        schemas: {
          Name: { type: "string" },
          Pair: {
            type: "object",
            properties: {
              first: { $ref: "#/components/schemas/Name" },
              second: { $ref: "#/components/schemas/Name" },
              nested: {
                type: "object",
                properties: {
                  again: { $ref: "#/components/schemas/Name" },
                  self: { $ref: "#/components/schemas/Pair" },
                },
              },
            },
          },
        },
      },
      outline: [
        'POST {{baseUrl}}/one | auth none | body json "{\\n  \\"first\\": \\"string\\",\\n  \\"second\\": \\"string\\",\\n  \\"nested\\": {\\n    \\"again\\": \\"string\\",\\n    \\"self\\": null\\n  }\\n}"',
        'PUT {{baseUrl}}/two | auth none | body json "{\\n  \\"first\\": \\"string\\",\\n  \\"second\\": \\"string\\",\\n  \\"nested\\": {\\n    \\"again\\": \\"string\\",\\n    \\"self\\": null\\n  }\\n}"',
      ],
      id: undefined,
      skipped: [],
    },
    {
      name: "references that lead nowhere or only to each other, each reported once",
      paths: {
        "/a": {
          post: {
            parameters: [
              { $ref: "#/components/parameters/missing" },
              { $ref: "#/components/parameters/missing" },
            ],
            requestBody: {
              content: { "application/json": { schema: { $ref: "#/components/schemas/Ping" } } },
            },
          },
          get: { parameters: [{ $ref: "other.yaml#/components/parameters/id" }] },
        },
      },
      more: {
        schemas: {
          Ping: { $ref: "#/components/schemas/Pong" },
          Pong: { $ref: "#/components/schemas/Ping" },
        },
      },
      outline: [
        "GET {{baseUrl}}/a | auth none | body none",
        'POST {{baseUrl}}/a | auth none | body json "{}"',
      ],
      id: undefined,
      skipped: [
        "References: some $refs could not be resolved: #/components/parameters/missing",
        "References: some $refs could not be resolved: #/components/schemas/Ping",
        "References: some $refs could not be resolved: #/components/schemas/Pong",
      ],
    },
  ])("$name", async ({ paths, more, outline: expected, id, skipped }) => {
    const converted = convertText(describeWith(paths, more), "refs.json");
    if ("error" in converted) throw new Error(converted.error);
    const { document } = converted;
    expect(outline(document).map((line) => line.replace(/^[^:]*: /, ""))).toEqual(expected);
    const variables = document.environments[0].variables;
    expect(variables.find((v) => v.name === "id")?.value).toBe(id);
    expect(converted.skipped.map((s) => `${s.item}: ${s.reason}`)).toEqual(skipped);
  });
});
