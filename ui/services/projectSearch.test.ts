import { describe, expect, it } from "vitest";
import type { Project } from "../types/project";
import { filterProjects, randomIconColor, searchState } from "./projectSearch";

const project = (name: string, description = ""): Project => ({
  uid: name,
  name,
  description,
  iconColor: "#000000",
  lastOpenAt: null,
});

const projects = [
  project("Payments API"),
  project("my-api-v2"),
  project("Weather", "talks to an api"),
  project("Regex (a+)* [x]"),
  project("two words"),
  project("ÁPI Ñandú"),
];

describe("project search", () => {
  it.each([
    ["", projects.map((p) => p.name)],
    ["api", ["Payments API", "my-api-v2"]],
    ["aPi", ["Payments API", "my-api-v2"]],
    [" ", ["Payments API", "Regex (a+)* [x]", "two words", "ÁPI Ñandú"]],
    ["(a+)*", ["Regex (a+)* [x]"]],
    ["[x]", ["Regex (a+)* [x]"]],
    [".*", []],
    ["ñandú", ["ÁPI Ñandú"]],
    ["api ", []],
  ])("filter %j matches %j", (filter, names) => {
    expect(filterProjects(projects, filter).map((p) => p.name)).toEqual(names);
  });

  it.each([
    ["", 0, "idle"],
    ["x", 0, "none"],
    ["x", 2, "found"],
  ] as const)("filter %j with %i matches is %s", (filter, count, state) => {
    expect(searchState(filter, count)).toBe(state);
  });
});

describe("randomIconColor", () => {
  it.each([
    [0, "#000000"],
    [0.0000005, "#000008"],
    [0.5, "#7fffff"],
    [0.9999999999, "#fffffe"],
  ])("random %d gives %s", (random, color) => {
    expect(randomIconColor(() => random)).toBe(color);
  });

  it("always gives # and six lowercase hex digits", () => {
    for (let i = 0; i < 200; i += 1) expect(randomIconColor()).toMatch(/^#[0-9a-f]{6}$/);
  });
});
