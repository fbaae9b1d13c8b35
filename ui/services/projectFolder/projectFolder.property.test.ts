// Properties of a project saved as a folder: any project written and read back is the same
// project; no name leads outside the folder; no file content makes the reader throw.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { projectDocuments } from "../../tests/helpers/projectArbitraries";
import { propertyRuns } from "../../tests/helpers/propertyRuns";
import { safeName } from "./fileNames";
import type { FolderFile } from "./layout";
import { readProjectFolder } from "./readFolder";
import { projectFolderFiles } from "./writeFolder";

const names = fc.oneof(
  fc.string({ unit: "binary" }),
  fc.constantFrom(".", "..", "../x", "/etc/passwd", "a/../../b", ".hidden", "\0", "a\0b", "CON"),
);

// A path part that stays inside its folder and shows in a listing.
function expectSafePart(part: string) {
  expect(part).not.toBe("");
  expect(part).not.toMatch(/^\./);
  expect(part).not.toMatch(/[/\\\0]/);
}

describe("project folders", () => {
  it("a project written as files reads back as the same project", () => {
    fc.assert(
      fc.property(projectDocuments("none"), (doc) => {
        const files = projectFolderFiles(doc);
        const read = readProjectFolder(files, "fallback");
        expect(read.skipped).toEqual([]);
        expect(read.document).toEqual(doc);
        // Reading is not fooled by the order files are listed in.
        expect(readProjectFolder([...files].reverse(), "fallback").document).toEqual(doc);
      }),
      propertyRuns(25),
    );
    // YAML both ways for whole projects is slow on a busy machine; the deadline only stops a hang.
  }, 60_000);

  it("no name gives a path outside the folder", () => {
    fc.assert(
      fc.property(names, (name) => expectSafePart(safeName(name, "request"))),
      propertyRuns(),
    );
    fc.assert(
      fc.property(projectDocuments(), (doc) => {
        for (const file of projectFolderFiles(doc)) file.path.split("/").forEach(expectSafePart);
      }),
      propertyRuns(30),
    );
  });

  const text = fc.oneof(
    fc.string(),
    fc.string({ unit: "binary" }),
    fc.jsonValue().map((v) => JSON.stringify(v)),
    fc.constantFrom("a: &x [*x]", "!!binary x", "%YAML 9\n---\n", "- [", "name: [1]", "a: *b"),
  );
  const file: fc.Arbitrary<FolderFile> = fc.record({
    path: fc.oneof(
      fc.constantFrom(
        "x.request.yaml",
        "d/x.request.yaml",
        "d/folder.yaml",
        "e.environment.yaml",
        "d/e.environment.yaml",
        "folder.yaml",
        "d/project.yaml",
        "notes.txt",
      ),
      names,
    ),
    text,
  });
  const project = fc.oneof(
    text,
    fc.constant("format: tessarin-folder\nversion: 1\n"),
    fc.jsonValue().map((order) => JSON.stringify({ format: "tessarin-folder", version: 1, order })),
  );

  it("any file gives a project or a named fault, and the folder a project or a sentence", () => {
    fc.assert(
      fc.property(project, fc.array(file, { maxLength: 6 }), (top, others) => {
        const files = [{ path: "project.yaml", text: top }, ...others];
        let read;
        try {
          read = readProjectFolder(files, "fallback");
        } catch (sentence) {
          // Only a folder that is not a saved project at all is refused as a whole.
          expect(typeof sentence).toBe("string");
          return;
        }
        const paths = new Set(files.map((f) => f.path));
        for (const { item, reason } of read.skipped) {
          expect(paths.has(item)).toBe(true);
          expect(reason).toMatch(/\S/);
        }
      }),
      propertyRuns(),
    );
  });
});
