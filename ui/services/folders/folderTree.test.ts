import { describe, expect, it } from "vitest";
import { makeRequest } from "../../tests/helpers/requestState";
import {
  buildTreeRows,
  canMoveInto,
  deletionSummary,
  filteredRows,
  type TreeRow,
} from "./folderTree";
import type { Folder } from "./folderTypes";

const folder = (id: string, parent: string | null, name = id): Folder => ({
  id,
  project_id: "p1",
  parent_id: parent,
  name,
});

// a
// ├── a1
// │   └── a1x
// └── a2
// b
const folders = [
  folder("a", null),
  folder("b", null),
  folder("a1", "a"),
  folder("a2", "a"),
  folder("a1x", "a1"),
];
const requests = [
  makeRequest({ id: "root", collection_id: null }),
  makeRequest({ id: "in-a", collection_id: "a" }),
  makeRequest({ id: "in-a1x", collection_id: "a1x" }),
  makeRequest({ id: "orphan", collection_id: "gone" }),
];

const show = (rows: TreeRow[]) =>
  rows.map((r) =>
    r.kind === "folder"
      ? `${"  ".repeat(r.depth)}${r.open ? "-" : "+"}${r.folder.id}`
      : `${"  ".repeat(r.depth)}${r.request.id}${r.path ? ` @ ${r.path}` : ""}`,
  );

describe("the sidebar tree", () => {
  it.each([
    [
      "everything closed shows the top folders, then the root requests",
      [],
      ["+a", "+b", "root", "orphan"],
    ],
    [
      "an open folder shows its folders before its requests",
      ["a"],
      ["-a", "  +a1", "  +a2", "  in-a", "+b", "root", "orphan"],
    ],
    ["an open folder inside a closed one stays hidden", ["a1"], ["+a", "+b", "root", "orphan"]],
    [
      "every level open",
      ["a", "a1", "a1x", "a2", "b"],
      ["-a", "  -a1", "    -a1x", "      in-a1x", "  -a2", "  in-a", "-b", "root", "orphan"],
    ],
  ])("%s", (_, open, expected) => {
    expect(show(buildTreeRows(folders, requests, new Set(open)))).toEqual(expected);
  });

  it("draws a stored cycle once instead of looping", () => {
    const cyclic = [folder("x", "y"), folder("y", "x"), folder("top", null)];
    expect(show(buildTreeRows(cyclic, [], new Set(["x", "y", "top"])))).toEqual(["-top"]);
  });

  it("shows each filtered request with the path of its folder", () => {
    const named = folders.map((f) => ({ ...f, name: f.id.toUpperCase() }));
    expect(show(filteredRows(named, requests))).toEqual([
      "root",
      "in-a @ A",
      "in-a1x @ A / A1 / A1X",
      "orphan",
    ]);
  });

  it.each([
    ["a request into any folder", { kind: "request", id: "root" }, "a1x", true],
    ["a folder to the root", { kind: "folder", id: "a1x" }, null, true],
    ["a folder into a sibling", { kind: "folder", id: "a2" }, "a1", true],
    ["a folder into itself", { kind: "folder", id: "a" }, "a", false],
    ["a folder into its child", { kind: "folder", id: "a" }, "a1", false],
    ["a folder into its grandchild", { kind: "folder", id: "a" }, "a1x", false],
  ] as const)("moving %s: %s", (_, item, target, allowed) => {
    expect(canMoveInto(folders, item, target)).toBe(allowed);
  });

  it("counts what a folder delete takes: its sub-folders, and the requests that go to the root", () => {
    const summary = deletionSummary(folders, requests, "a");
    expect([summary.folders, summary.requests]).toEqual([3, 2]);
    expect([...summary.folderIds].sort()).toEqual(["a", "a1", "a1x", "a2"]);
    expect(deletionSummary(folders, requests, "b")).toMatchObject({ folders: 0, requests: 0 });
  });
});
