// Properties of every importer: no text and no JSON value makes one throw (each gives a project
// or a sentence), and a project file of ours reads back as the document that was written.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { propertyRuns } from "../../../tests/helpers/propertyRuns";
import { projectFileText } from "../exportDocument";
import { PROJECT_FORMAT } from "../projectDocument";
import { projectDocuments } from "../../../tests/helpers/projectArbitraries";
import { convertText } from "./convert";

// Member names the converters look for, so generated values reach past the first checks.
const KEYS = (
  "__export_format _id _type addTo apiSpec auth authentication basePath body bodyMode components " +
  "consumes content cookie data default description disabled encoding entries enum environments " +
  "example examples file fileName folder folders format formdata header headers host id in info " +
  "item items key kind log method mimeType mode name openapi options parameters params parentId " +
  "password path paths postData properties protocol query queryString raw request requestBody " +
  "requests required resources schema scheme schemes securityDefinitions securitySchemes servers " +
  "src swagger text token type url urlencoded username value variable variables version $ref"
).split(" ");
const leafText = fc.oneof(
  fc.string(),
  fc.constantFrom("", "{{a}}", "#/components/schemas/x", "#/definitions/x", "text", "file", "GET"),
);
const leaf = fc.oneof(leafText, fc.integer(), fc.double(), fc.boolean(), fc.constant(null));
const { json } = fc.letrec<{ json: unknown }>((tie) => ({
  json: fc.oneof(
    { depthSize: "small", withCrossShrink: true },
    leaf,
    fc.array(tie("json"), { maxLength: 4 }),
    fc.dictionary(fc.oneof(fc.constantFrom(...KEYS), fc.string()), tie("json"), { maxKeys: 5 }),
  ),
}));
const object = fc.dictionary(fc.oneof(fc.constantFrom(...KEYS), fc.string()), json, { maxKeys: 6 });

// Each format's marks, so the generated value is taken for that format and converted.
const marked = fc.oneof(
  object.map((o) => ({
    ...o,
    info: { ...(o.info as object), schema: "https://x/collection/v2.1.0/c.json" },
  })),
  object.map((o) => ({ ...o, _type: "export", __export_format: 4 })),
  fc.tuple(object, fc.constantFrom("3.0.3", "3.1.0")).map(([o, openapi]) => ({ ...o, openapi })),
  object.map((o) => ({ ...o, swagger: "2.0" })),
  fc
    .tuple(object, fc.array(json, { maxLength: 3 }))
    .map(([o, entries]) => ({ ...o, log: { entries } })),
  object.map((o) => ({ ...o, format: PROJECT_FORMAT, version: 1 })),
);

async function converts(text: string) {
  const result = convertText(text, "file.json");
  if ("error" in result) expect(result.error).toMatch(/\S/);
  else expect(result.document.format).toBe(PROJECT_FORMAT);
}

describe("importers", () => {
  it("any text gives a project or a sentence, never a throw", async () => {
    await fc.assert(fc.asyncProperty(fc.string(), converts), propertyRuns());
  });

  it("any JSON value, plain or marked as each format, gives a project or a sentence", async () => {
    await fc.assert(
      fc.asyncProperty(fc.oneof(json, marked), (value) => converts(JSON.stringify(value))),
      propertyRuns(),
    );
  });

  it("a project file of ours reads back as the document written", async () => {
    await fc.assert(
      fc.asyncProperty(projectDocuments(), async (doc) => {
        const read = convertText(projectFileText(doc), "p.json");
        if ("error" in read) throw new Error(read.error);
        expect(read.document).toEqual(doc);
        expect(read.skipped).toEqual([]);
      }),
      propertyRuns(50),
    );
  });
});
