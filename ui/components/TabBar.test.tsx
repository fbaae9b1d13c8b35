import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { resetAppState } from "../tests/helpers/appState";
import type { Project } from "../types/project";
import { useAppStore } from "../stores/AppStore";
import { TabBar } from "./TabBar";

const project = (uid: string, name: string): Project => ({
  uid,
  name,
  description: "",
  iconColor: "#000000",
  lastOpenAt: null,
});

beforeEach(() => {
  resetAppState();
});

describe("TabBar", () => {
  it("offers a close button on project tabs only, and closing does not select", async () => {
    const user = userEvent.setup();
    render(<TabBar />);
    act(() => {
      useAppStore.getState().openProjectTab(project("a", "Alpha"));
      useAppStore.getState().openProjectTab(project("b", "<i>Beta</i>"));
    });
    const [home, alpha, beta] = screen.getAllByRole("tab");
    expect(within(home).queryByRole("button")).toBeNull();
    expect(beta).toHaveTextContent("<i>Beta</i>");
    expect(beta).toHaveAttribute("aria-selected", "true");

    await user.click(alpha);
    expect(useAppStore.getState().activeTabId).toBe("project-a");
    await user.click(within(beta).getByRole("button", { name: "Close <i>Beta</i>" }));
    expect(useAppStore.getState().activeTabId).toBe("project-a");
    await user.click(within(alpha).getByRole("button", { name: "Close Alpha" }));
    expect(useAppStore.getState().activeTabId).toBe("home");
    expect(screen.getAllByRole("tab")).toHaveLength(1);
  });

  it("keeps a deleted project's tab selectable and closable, showing an empty area", async () => {
    const user = userEvent.setup();
    render(<TabBar />);
    act(() => useAppStore.getState().openProjectTab(project("gone", "Gone")));
    const gone = screen.getAllByRole("tab")[1];
    await user.click(screen.getAllByRole("tab")[0]);
    await user.click(gone);
    expect(useAppStore.getState().activeTabId).toBe("project-gone");
    await user.click(within(gone).getByRole("button"));
    expect(useAppStore.getState().tabs).toHaveLength(1);
  });

  it("moves between tabs with the arrow keys, Home and End, and closes one with Delete", async () => {
    const user = userEvent.setup();
    render(<TabBar />);
    act(() => {
      useAppStore.getState().openProjectTab(project("a", "Alpha"));
      useAppStore.getState().openProjectTab(project("b", "Beta"));
    });
    const tabs = () => screen.getAllByRole("tab");
    expect(tabs().map((t) => t.tabIndex)).toEqual([-1, -1, 0]);
    tabs()[2].focus();
    const steps: Array<[string, string]> = [
      ["{ArrowLeft}", "project-a"],
      ["{ArrowLeft}", "home"],
      ["{ArrowLeft}", "project-b"],
      ["{ArrowRight}", "home"],
      ["{End}", "project-b"],
      ["{Home}", "home"],
    ];
    for (const [key, id] of steps) {
      await user.keyboard(key);
      expect(useAppStore.getState().activeTabId).toBe(id);
      expect(document.activeElement).toHaveAttribute("aria-selected", "true");
    }
    await user.keyboard("{Delete}");
    expect(tabs()).toHaveLength(3);
    await user.keyboard("{End}{Delete}");
    expect(tabs().map((t) => t.textContent)).toEqual(["Home", "Alpha"]);
  });
});
