// The Headers, Authorization, body and Settings tabs, and cancel, through the real editor.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetAppState } from "../../../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { makeRequest, resetRequestState, storedRequest } from "../../../tests/helpers/requestState";
import { useRequestStore } from "../../../stores/RequestStore";
import type { HttpResponse, RequestRecord } from "../../../types/request";
import {
  INSERT_AUTH,
  INSERT_HEADER,
  UPSERT_OPTIONS,
} from "../../../services/RequestPartsRepository";
import { toast } from "../../Toasts";
import { ProjectView } from "../ProjectView";

const project = { uid: "p1", name: "P", description: "", iconColor: "#000000", lastOpenAt: null };
const ok: HttpResponse = { status: 200, status_text: "OK", headers: {}, body: "{}", time_ms: 1 };
let bridge: FakeBridge;

beforeEach(() => {
  resetAppState();
  resetRequestState();
  bridge = installFakeBridge();
});

async function open(overrides: Partial<RequestRecord> = {}) {
  useRequestStore.getState().setRequests("p1", [makeRequest({ url: "http://h/x", ...overrides })]);
  useRequestStore.getState().setActiveRequest("p1", "r1");
  render(<ProjectView project={project} />);
  await act(flushAsync);
}

const tab = (name: string) =>
  fireEvent.click(screen.getByRole("tab", { name: new RegExp(`^${name}`) }));
const type = (el: HTMLElement, value: string) => fireEvent.change(el, { target: { value } });
const sentArgs = () => bridge.callsTo("make_http_request").at(-1)?.args;

async function send() {
  fireEvent.click(screen.getByRole("button", { name: /^Send$/ }));
  await act(flushAsync);
}

describe("request parts in the editor", { timeout: 30_000 }, () => {
  it("header rows grow from the blank row, mark bad rows, and send the good ones in order", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => {});
    bridge.answer("make_http_request", ok);
    await open();
    tab("Headers");
    type(screen.getAllByRole("combobox", { name: "Header name" })[0], "X-One");
    type(screen.getAllByRole("textbox", { name: "Header value" })[0], "1");
    type(screen.getAllByRole("combobox", { name: "Header name" })[1], "Bad Name");
    type(screen.getAllByRole("combobox", { name: "Header name" })[2], "x-one");
    type(screen.getAllByRole("textbox", { name: "Header value" })[2], "2");
    expect(screen.getAllByRole("combobox", { name: "Header name" })).toHaveLength(4);
    expect(screen.getByText("Not a valid header name")).toBeInTheDocument();
    expect(storedRequest()?.is_dirty).toBe(true);

    await send();
    expect(sentArgs()?.header_list).toEqual([
      ["X-One", "1"],
      ["x-one", "2"],
    ]);
    expect(error).toHaveBeenCalledWith('Not sent: Header "Bad Name": Not a valid header name');

    fireEvent.click(screen.getAllByRole("button", { name: "Delete header" })[1]);
    expect(screen.queryByText("Not a valid header name")).not.toBeInTheDocument();
  });

  it("the auth tab masks secrets, marks its title and adds its header", async () => {
    bridge.answer("make_http_request", ok);
    await open();
    tab("Authorization");
    expect(screen.queryByTestId("tab-mark-Authorization")).not.toBeInTheDocument();
    fireEvent.change(screen.getByRole("combobox", { name: "Auth type" }), {
      target: { value: "basic" },
    });
    type(screen.getByRole("textbox", { name: "Username" }), "zoë");
    const password = screen.getByLabelText("Password");
    expect(password).toHaveAttribute("type", "password");
    type(password, "pässwörd");
    fireEvent.click(screen.getByRole("button", { name: "Show secret" }));
    expect(password).toHaveAttribute("type", "text");
    expect(screen.getByRole("button", { name: "Hide secret" })).toBeInTheDocument();
    expect(screen.getByTestId("tab-mark-Authorization")).toBeInTheDocument();

    await send();
    expect(sentArgs()?.header_list).toEqual([["Authorization", "Basic em/Dqzpww6Rzc3fDtnJk"]]);
  });

  it("each body type keeps its content while switching, and the type shown is the one sent", async () => {
    bridge.answer("make_http_request", ok);
    await open({ body_type: "json", body: '{"a":1}' });
    fireEvent.click(screen.getByRole("radio", { name: "Text" }));
    type(screen.getByRole("textbox", { name: "Raw body" }), "<a/>");
    type(screen.getByRole("combobox", { name: "Content type" }), "application/xml");
    fireEvent.click(screen.getByRole("radio", { name: "JSON" }));
    expect(storedRequest()?.body).toBe('{"a":1}');
    fireEvent.click(screen.getByRole("radio", { name: "Text" }));
    expect(screen.getByRole("textbox", { name: "Raw body" })).toHaveValue("<a/>");

    await send();
    expect(sentArgs()).toMatchObject({
      body: "<a/>",
      header_list: [["Content-Type", "application/xml"]],
    });
  });

  it("a binary file comes from the file dialog and goes as a path", async () => {
    bridge.answer("make_http_request", ok);
    bridge.answer("open_file_dialog", "/data/blob.bin");
    await open();
    fireEvent.click(screen.getByRole("radio", { name: "Binary file" }));
    fireEvent.click(screen.getByRole("button", { name: "Choose file" }));
    await act(flushAsync);
    expect(screen.getByText("/data/blob.bin")).toBeInTheDocument();
    await send();
    expect(sentArgs()).toMatchObject({ body: null, body_file: "/data/blob.bin" });
    expect(bridge.callsTo("open_file_dialog")[0].args).toMatchObject({ kind: "open" });
  });

  it("options refuse what is not a whole number and use the defaults until set", async () => {
    bridge.answer("make_http_request", ok);
    await open();
    tab("Settings");
    const timeout = screen.getByRole("combobox", { name: "Timeout (ms)" });
    for (const bad of ["-1", "abc"]) {
      type(timeout, bad);
      expect(timeout).toHaveAttribute("aria-invalid", "true");
    }
    expect(storedRequest()?.options).toBeUndefined();
    type(timeout, "0");
    fireEvent.change(screen.getByRole("combobox", { name: "Follow redirects" }), {
      target: { value: "off" },
    });
    fireEvent.change(screen.getByRole("combobox", { name: "Verify TLS certificates" }), {
      target: { value: "off" },
    });
    await send();
    expect(sentArgs()?.options).toMatchObject({
      timeout_ms: 0,
      follow_redirects: false,
      max_redirects: 10,
      verify_tls: false,
    });
    expect(
      screen.getByText("TLS certificate verification was off for this response"),
    ).toBeInTheDocument();
  });

  it("Send becomes Cancel; Cancel and Escape stop the call and the panel says so", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.on("cancel_http_request", () => null);
    await open();
    for (const stop of ["button", "escape"]) {
      bridge.fail("make_http_request", "request cancelled");
      const release = bridge.hold("make_http_request");
      fireEvent.click(screen.getByRole("button", { name: /^Send$/ }));
      await act(flushAsync);
      if (stop === "button") fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
      else fireEvent.keyDown(window, { key: "Escape" });
      await act(flushAsync);
      const id = (sentArgs()?.options as { request_id: string }).request_id;
      expect(bridge.callsTo("cancel_http_request").at(-1)?.args).toEqual({ request_id: id });
      await act(async () => {
        release();
        await flushAsync();
      });
      expect(screen.getByRole("status")).toHaveTextContent("Request cancelled");
      expect(screen.getByRole("button", { name: /^Send$/ })).toBeEnabled();
    }
    expect(error).not.toHaveBeenCalled();
  });

  it("save writes header rows, auth and options; a file error names the file", async () => {
    vi.spyOn(toast, "success").mockImplementation(() => {});
    const error = vi.spyOn(toast, "error").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    bridge.fail("make_http_request", "cannot read file /gone.bin: No such file or directory");
    await open({
      headers: JSON.stringify([{ id: "h1", key: "X-A", value: "1", is_active: 0 }]),
      auth_type: "bearer",
      auth_data: JSON.stringify({ token: "t" }),
      options: JSON.stringify({
        timeout_ms: 5,
        follow_redirects: null,
        max_redirects: 2,
        verify_tls: true,
      }),
      body_type: "binary",
      body: JSON.stringify({ path: "/gone.bin" }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Save Request" }));
    await act(flushAsync);
    const sql = bridge.sqlCalls().map(({ query, values }) => [query, values]);
    expect(sql).toContainEqual([INSERT_HEADER, ["h1", "r1", "X-A", "1", 0]]);
    expect(sql).toContainEqual([
      INSERT_AUTH,
      [expect.any(String), "r1", "bearer", '{"token":"t"}'],
    ]);
    expect(sql).toContainEqual([UPSERT_OPTIONS, ["r1", 5, null, 2, 1]]);

    await send();
    expect(error).toHaveBeenCalledWith("cannot read file /gone.bin: No such file or directory");
  });
});
