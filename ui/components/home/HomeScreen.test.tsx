import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppState } from "../../tests/helpers/appState";
import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import type { Project } from "../../types/project";
import { useAppStore } from "../../stores/AppStore";
import { TabContent } from "../TabContent";
import { Toasts } from "../Toasts";
import { loadProjectView } from "../workspace/loadProjectView";
import { loadExchange, loadFolders } from "./exchangeModules";

const SELECT = "SELECT * FROM projects ORDER BY created_at DESC";

const project = (uid: string, name: string, description = ""): Project => ({
  uid,
  name,
  description,
  iconColor: "#123456",
  lastOpenAt: null,
  created_at: "2026-01-05 09:30:00",
});

let bridge: FakeBridge;
let rows: Project[];

function renderHome() {
  const user = userEvent.setup();
  render(
    <>
      <TabContent />
      <Toasts theme="light" />
    </>,
  );
  return user;
}

const cardNames = () =>
  screen.queryAllByTestId("project-card").map((card) => card.getAttribute("aria-label"));
const panel = () => screen.getByTestId("project-panel");

// The code loaded on first use is loaded once up front: its first transform must not use up a
// check's deadline.
beforeAll(async () => {
  await Promise.all([loadExchange(), loadFolders(), loadProjectView()]);
}, 60_000);

beforeEach(() => {
  resetAppState();
  bridge = installFakeBridge();
  rows = [];
  bridge.onSql(SELECT, () => rows);
});

describe("project grid", () => {
  it("shows only the New project card on an empty database", async () => {
    renderHome();
    await waitFor(() => expect(bridge.callsTo("plugin:sql|select")).toHaveLength(1));
    expect(screen.getByText("New project")).toBeInTheDocument();
    expect(screen.getByText("Manage your projects")).toBeInTheDocument();
    expect(cardNames()).toEqual([]);
    expect(screen.getByText("Tessarin Beta v0.1.5 | 2026")).toBeInTheDocument();
  });

  it("searches names only, whatever the case, and colours the border by the result", async () => {
    rows = [
      project("1", "Payments API"),
      project("2", "my-Api"),
      project("3", "Weather", "uses an api"),
      project("4", "(a+)* [regex]"),
    ];
    const user = renderHome();
    await screen.findByText("Payments API");
    const search = screen.getByPlaceholderText("Search project");
    expect(panel()).toHaveClass("border-transparent");

    await user.type(search, "aPI");
    expect(cardNames()).toEqual(["Payments API", "my-Api"]);
    expect(panel()).toHaveClass("border-green-500");
    expect(screen.getByText("Filtered by:", { exact: false })).toBeInTheDocument();
    expect(screen.getByText("New project")).toBeInTheDocument();

    await user.clear(search);
    await user.type(search, "(a+)*{[}");
    expect(cardNames()).toEqual([]);
    expect(panel()).toHaveClass("border-red-500");
    expect(screen.getByText("New project")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Clear search" }));
    expect(search).toHaveValue("");
    expect(cardNames()).toHaveLength(4);
    expect(panel()).toHaveClass("border-transparent");
    expect(screen.getByText("Manage your projects")).toBeInTheDocument();
  });

  it("shows markup, emoji and very long names as plain text", async () => {
    const long = "L".repeat(10_000);
    rows = [project("1", "<img src=x onerror=alert(1)> 🚀"), project("2", long)];
    renderHome();
    expect(await screen.findByText("<img src=x onerror=alert(1)> 🚀")).toBeInTheDocument();
    expect(screen.getByText(long)).toBeInTheDocument();
    expect(document.querySelector("img[src='x']")).toBeNull();
  });

  it("opens a project's tab from its card, and selects it again on a second click", async () => {
    rows = [project("1", "Alpha"), project("2", "Alpha")];
    const user = renderHome();
    await screen.findAllByText("Alpha");
    const [first, second] = screen.getAllByTestId("project-card");
    await user.click(first);
    expect(useAppStore.getState().activeTabId).toBe("project-1");
    act(() => useAppStore.getState().setActiveTab("home"));
    await user.click(second);
    await user.click(first);
    expect(useAppStore.getState().tabs.map((t) => t.id)).toEqual([
      "home",
      "project-1",
      "project-2",
    ]);
    expect(useAppStore.getState().activeTabId).toBe("project-1");
  });

  it("keeps the search text while another tab is on show", async () => {
    rows = [project("1", "Alpha"), project("2", "Beta")];
    const user = renderHome();
    await screen.findByText("Alpha");
    await user.type(screen.getByPlaceholderText("Search project"), "alp");
    await user.click(screen.getByRole("button", { name: "Alpha" }));
    expect(screen.getByTestId("home-layer")).toHaveClass("invisible");
    expect(screen.getByTestId("project-layer")).toBeInTheDocument();
    await user.click(screen.getByRole("tab", { name: /Home/ }));
    expect(screen.getByTestId("home-layer")).not.toHaveClass("invisible");
    expect(screen.queryByTestId("project-layer")).toBeNull();
    expect(screen.getByPlaceholderText("Search project")).toHaveValue("alp");
  });

  it("shows the user notice from the person button", async () => {
    const user = renderHome();
    await user.click(screen.getByRole("button", { name: "User" }));
    expect(await screen.findByText("User not implemented yet")).toBeInTheDocument();
  });
});

describe("project card menu", () => {
  it("never opens the project from the menu button, Export or the outside layer", async () => {
    rows = [project("1", "Alpha")];
    const user = renderHome();
    await screen.findByText("Alpha");
    await user.click(screen.getByRole("button", { name: "Project menu" }));
    expect(screen.getByRole("menu")).toBeInTheDocument();
    bridge.answer("open_file_dialog", null);
    await user.click(screen.getByRole("menuitem", { name: "Export" }));
    expect(screen.queryByRole("menu")).toBeNull();
    // Export asks where to save; a cancelled dialog writes nothing.
    await waitFor(() =>
      expect(bridge.callsTo("open_file_dialog")[0]?.args).toMatchObject({
        kind: "save",
        suggested_name: "Alpha.tessarin.json",
      }),
    );

    await user.click(screen.getByRole("button", { name: "Project menu" }));
    await user.click(screen.getByTestId("menu-backdrop"));
    expect(screen.queryByRole("menu")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Project menu" }));
    await user.click(screen.getByRole("button", { name: "Project menu" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(useAppStore.getState().tabs).toHaveLength(1);
    expect(bridge.sqlCalls().filter((c) => c.command === "execute")).toHaveLength(0);
  });
});

describe("import", () => {
  it("imports the chosen file and says what was created and skipped", async () => {
    const collection = {
      info: {
        name: "Shop",
        schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json",
      },
      item: [
        {
          name: "Orders",
          item: [{ name: "List", request: { method: "GET", url: "http://127.0.0.1/o" } }],
        },
        { name: "Sign", request: { url: "http://127.0.0.1/s", auth: { type: "hawk" } } },
      ],
    };
    bridge.answer("open_file_dialog", "/home/ana/shop.json");
    bridge.serveChosenFile("/home/ana/shop.json", JSON.stringify(collection));
    const user = renderHome();
    await user.click(screen.getByRole("button", { name: "Import" }));
    const dialog = await screen.findByRole("dialog", { name: "Import finished" });
    expect(dialog).toHaveTextContent(
      "Created the project Shop from the Postman Collection v2.1 file: 2 requests, 1 folder and 0 environments.",
    );
    expect(
      within(dialog)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual(['Request "Sign": auth type "hawk" is not supported']);
    expect(bridge.callsTo("keep_chosen_file")[0]?.args).toEqual({
      path: "/home/ana/shop.json",
    });
    await user.click(within(dialog).getByRole("button", { name: "OK" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("says why a file cannot be imported and creates nothing", async () => {
    bridge.answer("open_file_dialog", "/home/ana/notes.txt");
    bridge.serveChosenFile("/home/ana/notes.txt", "[1, 2]");
    const user = renderHome();
    await user.click(screen.getByRole("button", { name: "Import" }));
    expect(
      await screen.findByText(/^Import failed: The file is not a format Tessarin imports/),
    ).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(bridge.sqlCalls().filter((c) => c.command === "execute")).toHaveLength(0);
  });
});

describe("project folders", () => {
  it("Save as folder… asks for a folder once, then writes back to it and says where", async () => {
    rows = [project("folder-1", "Alpha")];
    bridge.onSql("FROM projects WHERE uid", () => [
      { uid: "folder-1", name: "Alpha", description: "", iconColor: "#123456" },
    ]);
    bridge.answer("choose_folder", "/home/ana/alpha");
    bridge.answer("write_folder_files", { written: ["project.yaml"], removed: [], unchanged: 0 });
    const user = renderHome();
    await screen.findByText("Alpha");
    for (let save = 0; save < 2; save++) {
      await user.click(screen.getByRole("button", { name: "Project menu" }));
      await user.click(screen.getByRole("menuitem", { name: "Save as folder…" }));
      await waitFor(() => expect(bridge.callsTo("write_folder_files")).toHaveLength(save + 1));
    }
    expect(
      await screen.findByText(
        'Saved "Alpha" to the folder /home/ana/alpha (1 file written, 0 removed)',
      ),
    ).toBeInTheDocument();
    expect(bridge.callsTo("choose_folder").map((c) => c.args)).toEqual([
      { title: 'Save "Alpha" as folder' },
    ]);
    const writes = bridge.callsTo("write_folder_files").map((c) => c.args);
    expect(writes[1]).toEqual(writes[0]);
    expect(writes[0]).toEqual({
      path: "/home/ana/alpha",
      files: [
        {
          path: "project.yaml",
          text: 'format: tessarin-folder\nversion: 1\nname: Alpha\ndescription: ""\nicon_color: "#123456"\norder: []\nenvironments: []\n',
        },
      ],
    });
    // The project is not opened by its menu.
    expect(useAppStore.getState().tabs).toHaveLength(1);
  });

  it("Open folder… imports the chosen folder and names each file it left out", async () => {
    bridge.answer("choose_folder", "/home/ana/shop");
    bridge.answer("read_folder_files", {
      files: [
        { path: "project.yaml", text: "format: tessarin-folder\nversion: 1\nname: Shop\n" },
        { path: "Orders/List.request.yaml", text: "name: List\nurl: http://127.0.0.1/o\n" },
        { path: "Orders/Broken.request.yaml", text: "name: Broken\nparams: 3\n" },
      ],
      skipped: [{ path: "Linked", reason: "a symbolic link, not followed" }],
    });
    const user = renderHome();
    await user.click(screen.getByRole("button", { name: "Open folder…" }));
    const dialog = await screen.findByRole("dialog", { name: "Import finished" });
    expect(dialog).toHaveTextContent(
      "Created the project Shop from the Tessarin project folder: 1 request, 1 folder and 0 environments.",
    );
    expect(
      within(dialog)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual([
      "Linked: a symbolic link, not followed",
      "Orders/Broken.request.yaml: not valid: params: Invalid type: Expected Array but received 3",
    ]);
    expect(bridge.callsTo("choose_folder")[0]?.args).toEqual({ title: "Open folder" });
    expect(bridge.callsTo("read_folder_files")[0]?.args).toEqual({
      path: "/home/ana/shop",
      suffix: ".yaml",
    });
    // One batch, written in one transaction, as every import: parts, then the commit. The one
    // write besides it keeps the folder for the next run.
    expect(
      bridge
        .sqlCalls()
        .filter((c) => c.command === "execute")
        .map((c) => c.values),
    ).toEqual([[expect.stringMatching(/^project_folder:./), "/home/ana/shop"]]);
    const batch = bridge.callsTo("plugin:sql|execute_batch").map((c) => c.args);
    expect(batch.at(-1)).toMatchObject({ commit: true });
    expect(new Set(batch.map((a) => a.batch)).size).toBe(1);
    expect(
      batch.slice(0, -1).map((a) => (JSON.parse(String(a.part)) as { query: string }).query),
    ).toEqual([
      expect.stringMatching(/^INSERT INTO projects /),
      expect.stringMatching(/^INSERT INTO collections /),
      expect.stringMatching(/^INSERT INTO requests /),
      expect.stringMatching(/^INSERT INTO request_body /),
    ]);
  });
});

describe("create project dialog", () => {
  it("keeps text after Cancel, stays disabled for blank names, and stores names untrimmed", async () => {
    const user = renderHome();
    await user.click(screen.getByText("New project"));
    const dialog = screen.getByRole("dialog");
    const name = within(dialog).getByPlaceholderText("My Awesome API");
    expect(name).toHaveFocus();
    const submit = within(dialog).getByRole("button", { name: "Create Project" });
    expect(submit).toBeDisabled();
    await user.type(name, "   ");
    expect(submit).toBeDisabled();
    await user.type(name, "<b>Shop</b> 🛒  ");
    await user.type(within(dialog).getByPlaceholderText("What is this project about?"), "About");
    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    await user.click(screen.getByText("New project"));
    expect(screen.getByPlaceholderText("My Awesome API")).toHaveValue("   <b>Shop</b> 🛒  ");
    expect(screen.getByPlaceholderText("What is this project about?")).toHaveValue("About");

    const release = bridge.hold("plugin:sql|execute");
    await user.click(screen.getByRole("button", { name: "Create Project" }));
    const creating = screen.getByRole("button", { name: "Creating..." });
    expect(creating).toBeDisabled();
    await user.type(screen.getByPlaceholderText("My Awesome API"), "{Enter}");
    await act(async () => release());
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    const inserts = bridge.sqlCalls().filter((c) => c.command === "execute");
    expect(inserts).toHaveLength(1);
    expect(inserts[0].values.slice(1, 3)).toEqual(["   <b>Shop</b> 🛒  ", "About"]);
    expect(inserts[0].values[3]).toMatch(/^#[0-9a-f]{6}$/);
    expect(cardNames()).toEqual(["   <b>Shop</b> 🛒  "]);

    await user.click(screen.getByText("New project"));
    expect(screen.getByPlaceholderText("My Awesome API")).toHaveValue("");
    expect(screen.getByPlaceholderText("What is this project about?")).toHaveValue("");
  });

  it("stays open with the typed text when the create fails, with no toast", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge.failSql("INSERT INTO projects", "disk I/O error");
    const user = renderHome();
    await user.click(screen.getByText("New project"));
    await user.type(screen.getByPlaceholderText("My Awesome API"), "Kept{Enter}");
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("Error creating project:", "disk I/O error"),
    );
    expect(error).toHaveBeenCalledWith("Failed to create project:", "disk I/O error");
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(screen.getByPlaceholderText("My Awesome API")).toHaveValue("Kept");
    expect(screen.getByRole("button", { name: "Create Project" })).toBeEnabled();
    expect(document.querySelector(".Toastify__toast")).toBeNull();
  });
});

describe("delete project dialog", () => {
  async function openDelete(user: ReturnType<typeof userEvent.setup>, name: string) {
    const card = screen.getByRole("button", { name });
    await user.click(within(card).getByRole("button", { name: "Project menu" }));
    await user.click(within(card).getByRole("menuitem", { name: "Delete" }));
    return screen.getByRole("dialog");
  }

  it("names the project, deletes it and closes its tab", async () => {
    rows = [project("1", "Alpha"), project("2", "Beta")];
    const user = renderHome();
    await screen.findByText("Alpha");
    act(() => useAppStore.getState().openProjectTab(rows[0]));
    act(() => useAppStore.getState().setActiveTab("home"));
    const dialog = await openDelete(user, "Alpha");
    expect(dialog).toHaveTextContent(
      'Are you sure you want to delete all the APIs in the project "Alpha"?',
    );
    expect(dialog).toHaveTextContent("This action cannot be undone");
    expect(useAppStore.getState().tabs).toHaveLength(2);

    const release = bridge.hold("plugin:sql|execute");
    rows = [rows[1]];
    await user.click(within(dialog).getByRole("button", { name: "Delete Project" }));
    expect(within(dialog).getByRole("button", { name: "Deleting..." })).toBeDisabled();
    expect(within(dialog).getByRole("button", { name: "Cancel" })).toBeDisabled();
    await act(async () => release());
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(cardNames()).toEqual(["Beta"]);
    expect(useAppStore.getState().tabs.map((t) => t.id)).toEqual(["home"]);
    expect(bridge.sqlCalls().find((c) => c.command === "execute")?.values).toEqual(["1"]);
  });

  it("closes after a failed delete and keeps the card", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    rows = [project("1", "Alpha")];
    bridge.failSql("DELETE", "database is locked");
    const user = renderHome();
    await screen.findByText("Alpha");
    const dialog = await openDelete(user, "Alpha");
    await user.click(within(dialog).getByRole("button", { name: "Delete Project" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(error).toHaveBeenCalledWith("Error deleting project:", "database is locked");
    expect(cardNames()).toEqual(["Alpha"]);
  });
});
