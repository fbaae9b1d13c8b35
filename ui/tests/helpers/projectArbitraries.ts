// Generated project documents for property tests: any text in every field, folders a few
// levels deep.
import fc from "fast-check";
import { type ProjectDocument, PROJECT_FORMAT } from "../../services/interchange/projectDocument";

/**
 * `secrets: "literal"` puts any text in secret fields; "none" only what a file keeps of them
 * (nothing, or a lone {{name}}), as files written by the app hold them.
 */
export function projectDocuments(
  secrets: "literal" | "none" = "literal",
): fc.Arbitrary<ProjectDocument> {
  const text = fc.string({ unit: "binary" });
  const secret =
    secrets === "literal"
      ? text
      : fc.oneof(
          fc.constant(""),
          fc.stringMatching(/^[a-z]{1,6}$/).map((n) => `{{${n}}}`),
        );
  const formField = fc.record({
    name: text,
    value: text,
    kind: fc.constantFrom("text" as const, "file" as const),
    file: fc.option(text, { nil: null }),
    enabled: fc.boolean(),
  });
  const request = fc.record({
    name: text,
    method: fc.constantFrom("GET", "POST", "DELETE", "PROPFIND"),
    url: text,
    params: fc.array(
      fc.record({ key: text, value: text, description: text, enabled: fc.boolean() }),
      {
        maxLength: 3,
      },
    ),
    headers: fc.array(fc.record({ key: text, value: text, enabled: fc.boolean() }), {
      maxLength: 3,
    }),
    auth: fc.oneof(
      fc.constant({ type: "none" as const }),
      fc.record({ type: fc.constant("bearer" as const), token: secret }),
      fc.record({ type: fc.constant("basic" as const), username: text, password: secret }),
      fc.record({
        type: fc.constant("apikey" as const),
        key: text,
        value: secret,
        add_to: fc.constantFrom("header" as const, "query" as const),
      }),
    ),
    body: fc.oneof(
      fc.constant({ type: "none" as const }),
      fc.record({ type: fc.constant("json" as const), text }),
      fc.record({ type: fc.constant("raw" as const), content_type: text, text }),
      fc.record({
        type: fc.constantFrom("x-www-form-urlencoded" as const, "form-data" as const),
        fields: fc.array(formField, { maxLength: 3 }),
      }),
      fc.record({ type: fc.constant("binary" as const), path: fc.option(text, { nil: null }) }),
    ),
    options: fc.record({
      timeout_ms: fc.option(fc.nat(), { nil: null }),
      follow_redirects: fc.option(fc.boolean(), { nil: null }),
      max_redirects: fc.option(fc.nat(100), { nil: null }),
      verify_tls: fc.option(fc.boolean(), { nil: null }),
    }),
  });
  type Folder = ProjectDocument["folders"][number];
  const folderAt = (depth: number): fc.Arbitrary<Folder> =>
    fc.record({
      name: text,
      folders: depth === 0 ? fc.constant([]) : fc.array(folderAt(depth - 1), { maxLength: 2 }),
      requests: fc.array(request, { maxLength: 2 }),
    });
  const folder = folderAt(2);
  return fc.record({
    format: fc.constant(PROJECT_FORMAT),
    version: fc.constant(1 as const),
    project: fc.record({ name: text, description: text, icon_color: text }),
    folders: fc.array(folder, { maxLength: 2 }),
    requests: fc.array(request, { maxLength: 3 }),
    environments: fc.array(
      fc.record({
        name: text,
        // A secret variable's value never comes in from a file: it is emptied on import.
        variables: fc.array(
          fc.oneof(
            fc.record({
              name: text,
              value: text,
              enabled: fc.boolean(),
              secret: fc.constant(false),
            }),
            fc.record({
              name: text,
              value: fc.constant(""),
              enabled: fc.boolean(),
              secret: fc.constant(true),
            }),
          ),
          { maxLength: 3 },
        ),
      }),
      { maxLength: 2 },
    ),
  });
}
