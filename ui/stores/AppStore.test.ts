import { beforeEach, describe, expect, it } from "vitest";
import type { Project } from "../types/project";
import { initialAppState, useAppStore } from "./AppStore";

const project = (uid: string, name = `Project ${uid}`): Project => ({
  uid,
  name,
  description: "",
  iconColor: "#000000",
  lastOpenAt: null,
});
const A = project("a");
const B = project("b");
const C = project("c");

const tabIds = () => useAppStore.getState().tabs.map((tab) => tab.id);
const active = () => useAppStore.getState().activeTabId;

beforeEach(() => {
  useAppStore.setState(initialAppState);
});

describe("AppStore tabs", () => {
  it("starts with only the home tab, active and not closable", () => {
    expect(useAppStore.getState().tabs).toEqual([
      { id: "home", type: "home", title: "Home", closable: false },
    ]);
    expect(active()).toBe("home");
  });

  type Step = ["open", Project] | ["close", string] | ["select", string];
  const cases: Array<{ name: string; steps: Step[]; tabs: string[]; active: string }> = [
    {
      name: "opening A, B and C appends their tabs and shows the last",
      steps: [
        ["open", A],
        ["open", B],
        ["open", C],
      ],
      tabs: ["home", "project-a", "project-b", "project-c"],
      active: "project-c",
    },
    {
      name: "opening an open project adds no tab and selects it",
      steps: [
        ["open", A],
        ["open", B],
        ["open", A],
      ],
      tabs: ["home", "project-a", "project-b"],
      active: "project-a",
    },
    {
      name: "closing the active middle tab shows its left neighbour",
      steps: [
        ["open", A],
        ["open", B],
        ["open", C],
        ["select", "project-b"],
        ["close", "project-b"],
      ],
      tabs: ["home", "project-a", "project-c"],
      active: "project-a",
    },
    {
      name: "closing the active first project tab shows home",
      steps: [
        ["open", A],
        ["open", B],
        ["select", "project-a"],
        ["close", "project-a"],
      ],
      tabs: ["home", "project-b"],
      active: "home",
    },
    {
      name: "closing an inactive tab keeps the active one",
      steps: [
        ["open", A],
        ["open", B],
        ["close", "project-a"],
      ],
      tabs: ["home", "project-b"],
      active: "project-b",
    },
    {
      name: "closing an unknown id changes nothing",
      steps: [
        ["open", A],
        ["close", "project-zzz"],
      ],
      tabs: ["home", "project-a"],
      active: "project-a",
    },
    {
      name: "a closed tab can be opened again at the end",
      steps: [
        ["open", A],
        ["open", B],
        ["close", "project-a"],
        ["open", A],
      ],
      tabs: ["home", "project-b", "project-a"],
      active: "project-a",
    },
  ];

  it.each(cases)("$name", ({ steps, tabs, active: expected }) => {
    const store = useAppStore.getState();
    for (const [kind, arg] of steps) {
      if (kind === "open") store.openProjectTab(arg);
      else if (kind === "close") store.closeTab(arg);
      else store.setActiveTab(arg);
    }
    expect(tabIds()).toEqual(tabs);
    expect(active()).toBe(expected);
  });

  it("keeps a reused tab's title and builds a project tab from the record", () => {
    useAppStore.getState().openProjectTab(project("x", "Old name"));
    useAppStore.getState().openProjectTab(project("x", "New name"));
    expect(useAppStore.getState().tabs[1]).toEqual({
      id: "project-x",
      type: "project",
      title: "Old name",
      closable: true,
      projectId: "x",
    });
  });

  it("sets the tab list and the active tab in one notification", () => {
    const seen: Array<[string[], string]> = [];
    const stop = useAppStore.subscribe((state) =>
      seen.push([state.tabs.map((t) => t.id), state.activeTabId]),
    );
    useAppStore.getState().openProjectTab(A);
    useAppStore.getState().closeTab("project-a");
    stop();
    expect(seen).toEqual([
      [["home", "project-a"], "project-a"],
      [["home"], "home"],
    ]);
  });
});

describe("AppStore projects", () => {
  it("puts added projects first and removes every record with the uid", () => {
    const store = useAppStore.getState();
    store.setProjects([A, B]);
    store.addProject(C);
    expect(useAppStore.getState().projects.map((p) => p.uid)).toEqual(["c", "a", "b"]);
    store.setProjects([A, B, { ...A, name: "duplicate uid" }]);
    store.removeProject("a");
    expect(useAppStore.getState().projects).toEqual([B]);
  });
});
