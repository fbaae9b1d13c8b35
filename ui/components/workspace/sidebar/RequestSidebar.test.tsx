import { beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { resetAppState } from "../../../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { makeRequest, requestRow, resetRequestState } from "../../../tests/helpers/requestState";
import { initialFolderState, useFolderStore } from "../../../stores/FolderStore";
import { useRequestStore } from "../../../stores/RequestStore";
import { toast } from "../../Toasts";
import { ProjectView } from "../ProjectView";
import { filterRequests } from "./filterRequests";

const project = { uid: "p1", name: "P", description: "", iconColor: "#000000", lastOpenAt: null };
let bridge: FakeBridge;

beforeEach(() => {
  resetAppState();
  resetRequestState();
  useFolderStore.setState(initialFolderState);
  bridge = installFakeBridge();
});

const loads = () => bridge.sqlCalls().filter((c) => c.query.includes("json_group_array")).length;
const items = () => within(screen.getByRole("tree", { name: "Requests" })).getAllByRole("treeitem");

async function show() {
  const view = render(<ProjectView project={project} />);
  await act(flushAsync);
  return view;
}

describe("RequestSidebar", { timeout: 30_000 }, () => {
  it("loads a project's requests only while its list is empty", async () => {
    bridge.answerSql("json_group_array", [requestRow({ name: "Loaded" })]);
    const first = await show();
    expect(items().map((b) => b.textContent)).toEqual(["GETLoaded"]);
    first.unmount();
    await show();
    expect(loads()).toBe(1);
  });

  it("asks again for a project that had no requests, and says how to start", async () => {
    const first = await show();
    expect(screen.getByText(/No requests yet\./)).toBeInTheDocument();
    first.unmount();
    await show();
    expect(loads()).toBe(2);
  });

  it("marks unsaved requests and highlights only the selected one", async () => {
    useRequestStore
      .getState()
      .setRequests("p1", [
        makeRequest({ id: "a", name: "A", is_dirty: true }),
        makeRequest({ id: "b", name: "B" }),
      ]);
    await show();
    expect(screen.getAllByLabelText("Unsaved changes")).toHaveLength(1);
    expect(screen.getByText("Select a request to start")).toBeInTheDocument();
    fireEvent.click(screen.getByText("B"));
    expect(items().map((b) => b.getAttribute("aria-selected"))).toEqual(["false", "true"]);
    expect(useRequestStore.getState().activeRequestIdByProject.p1).toBe("b");
    expect(screen.queryByText("Select a request to start")).toBeNull();
  });

  it("creates a folder from New Folder and lists it before the requests", async () => {
    useRequestStore.getState().setRequests("p1", [makeRequest({ id: "a", name: "A" })]);
    await show();
    fireEvent.click(screen.getByRole("button", { name: "New Folder" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Folder name" }), {
      target: { value: " Users " },
    });
    fireEvent.click(screen.getByRole("button", { name: "Create Folder" }));
    await act(flushAsync);
    expect(screen.queryByRole("dialog")).toBeNull();
    const insert = bridge.sqlCalls().find((c) => c.query.startsWith("INSERT INTO collections"));
    expect(insert?.values.slice(1)).toEqual(["p1", null, " Users "]);
    expect(items().map((i) => i.getAttribute("aria-label"))).toEqual([" Users ", "A"]);
  });

  it("filters by name, method or URL, ignoring case", () => {
    const list = [
      makeRequest({ id: "1", name: "List users", method: "GET", url: "http://a/users" }),
      makeRequest({ id: "2", name: "Create", method: "POST", url: "http://a/Orders" }),
    ];
    const ids = (f: string) => filterRequests(list, f).map((r) => r.id);
    expect(ids("")).toEqual(["1", "2"]);
    expect(ids("USERS")).toEqual(["1"]);
    expect(ids("post")).toEqual(["2"]);
    expect(ids("orders")).toEqual(["2"]);
    expect(ids("http://a/")).toEqual(["1", "2"]);
    expect(ids(".*")).toEqual([]);
  });
});

describe("CreateRequestDialog", { timeout: 30_000 }, () => {
  const open = () => fireEvent.click(screen.getByRole("button", { name: /New Request/ }));
  const nameField = () => screen.getByPlaceholderText("e.g. Get User Profile");
  const submit = () => screen.getByRole("button", { name: /Create Request|Creating/ });

  it("keeps name and method after Cancel and starts afresh after a create", async () => {
    await show();
    open();
    expect(nameField()).toHaveFocus();
    fireEvent.change(nameField(), { target: { value: "   " } });
    expect(submit()).toBeDisabled();
    fireEvent.change(nameField(), { target: { value: " Get me " } });
    fireEvent.click(screen.getByRole("button", { name: "PUT" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    open();
    expect(nameField()).toHaveValue(" Get me ");
    expect(screen.getByRole("button", { name: "PUT" })).toHaveAttribute("aria-pressed", "true");
    fireEvent.submit(nameField()); // Enter in the name field
    await act(flushAsync);
    expect(screen.queryByRole("dialog")).toBeNull();

    const created = useRequestStore.getState().requestsByProject.p1[0];
    expect(created).toMatchObject({ name: " Get me ", method: "PUT", url: "" });
    expect(useRequestStore.getState().activeRequestIdByProject.p1).toBe(created.id);
    expect(screen.getByRole("textbox", { name: "Request URL" })).toHaveValue("");
    expect(screen.getByRole("radio", { name: "None" })).toBeChecked();

    open();
    expect(nameField()).toHaveValue("");
    expect(screen.getByRole("button", { name: "GET" })).toHaveAttribute("aria-pressed", "true");
  });

  it("closes and logs when the create fails, without a toast", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const toastError = vi.spyOn(toast, "error");
    bridge.failSql("INSERT INTO requests", "disk full");
    await show();
    open();
    fireEvent.change(nameField(), { target: { value: "x" } });
    fireEvent.click(submit());
    await act(flushAsync);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(error).toHaveBeenCalledWith("Error creating request", "disk full");
    expect(toastError).not.toHaveBeenCalled();
    expect(screen.getByText(/No requests yet\./)).toBeInTheDocument();
  });
});
