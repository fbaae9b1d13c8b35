import { beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { resetAppState } from "../../../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { makeRequest, resetRequestState, storedRequest } from "../../../tests/helpers/requestState";
import { useRequestStore } from "../../../stores/RequestStore";
import type { HttpResponse, RequestRecord } from "../../../types/request";
import { toast } from "../../Toasts";
import { ProjectView } from "../ProjectView";
import { failureTime } from "../response/SendFailureView";
import { HEIGHT_KEY, MIN_ABOVE, panelHeightAt } from "./useSplitter";

const project = { uid: "p1", name: "P", description: "", iconColor: "#000000", lastOpenAt: null };
const ok: HttpResponse = {
  status: 200,
  status_text: "OK",
  headers: {},
  body: '{"a":1}',
  time_ms: 12,
};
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

const urlField = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Request URL" });
const sends = () => bridge.callsTo("make_http_request");

describe("RequestEditor", { timeout: 30_000 }, () => {
  it("keeps the URL field and the parameter table in step, marking the request dirty", async () => {
    await open();
    fireEvent.change(urlField(), { target: { value: "http://h/x?a=1&b=2" } });
    expect(urlField()).toHaveValue("http://h/x?a=1&b=2");
    expect(storedRequest()).toMatchObject({ url: "http://h/x", is_dirty: true });

    fireEvent.click(screen.getByRole("tab", { name: "Query Params" }));
    const keys = screen.getAllByRole<HTMLInputElement>("textbox", { name: "Key" });
    expect(keys.map((k) => k.value)).toEqual(["a", "b", ""]);

    fireEvent.click(screen.getAllByRole("checkbox")[1]);
    expect(urlField()).toHaveValue("http://h/x?a=1");
    fireEvent.click(screen.getAllByRole("checkbox")[1]);
    expect(urlField()).toHaveValue("http://h/x?a=1&b=2");

    fireEvent.change(screen.getAllByRole("textbox", { name: "Value" })[2], {
      target: { value: "no key" },
    });
    expect(urlField()).toHaveValue("http://h/x?a=1&b=2");
    expect(screen.getAllByRole("textbox", { name: "Key" })).toHaveLength(4);
  });

  it("keeps a typed ?, & or % in the field while typing and marks the request dirty", async () => {
    await open({ url: "http://h/x" });
    for (const text of ["http://h/x?", "http://h/x?a=1&", "http://h/x?a=1%2"]) {
      fireEvent.change(urlField(), { target: { value: text } });
      expect(urlField()).toHaveValue(text);
    }
    expect(storedRequest()?.is_dirty).toBe(true);
    fireEvent.blur(urlField());
    expect(urlField()).toHaveValue("http://h/x?a=1%2");
    fireEvent.change(urlField(), { target: { value: "http://h/x?a=1&" } });
    fireEvent.blur(urlField());
    expect(urlField()).toHaveValue("http://h/x?a=1");
  });

  it("marks the request dirty when the same method is chosen again", async () => {
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Method" }));
    fireEvent.click(screen.getByRole("option", { name: "GET" }));
    expect(storedRequest()).toMatchObject({ method: "GET", is_dirty: true });
    expect(bridge.sqlCalls()).toEqual([]);
  });

  it("sends nothing while the base URL is empty, even with parameters", async () => {
    await open({
      url: "",
      params: [{ id: "a", key: "a", value: "1", is_active: 1 }],
    });
    expect(urlField()).toHaveValue("?a=1");
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    fireEvent.keyDown(urlField(), { key: "Enter" });
    await act(flushAsync);
    expect(sends()).toHaveLength(0);
  });

  it("sends once while in flight, shows the response, and sends no body for type None", async () => {
    bridge.answer("make_http_request", ok);
    const release = bridge.hold("make_http_request");
    await open({
      body: '{"left":"over"}',
      body_type: "none",
      params: [{ id: "a", key: "q", value: "1", is_active: 1 }],
    });
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    await act(flushAsync);
    expect(screen.getByRole("button", { name: "Cancel" })).toBeEnabled();
    fireEvent.keyDown(urlField(), { key: "Enter" });
    await act(async () => {
      release();
      await flushAsync();
    });
    expect(sends()).toHaveLength(1);
    expect(sends()[0].args).toEqual({
      method: "GET",
      url: "http://h/x?q=1",
      headers: {},
      header_list: [],
      body: null,
      keep_body: true,
      options: {
        timeout_ms: 30000,
        follow_redirects: true,
        max_redirects: 10,
        verify_tls: true,
        request_id: expect.stringMatching(/^[0-9a-f-]{36}$/) as string,
        max_response_bytes: 2 ** 30,
      },
    });
    expect(screen.getByTestId("response-status")).toHaveTextContent("Status: 200 OK");
    expect(screen.getByTestId("response-time")).toHaveTextContent("Time: 12ms");
    expect(storedRequest()?.is_dirty).toBeFalsy();
  });

  it("shows a failed send's text and time in the panel, with the old response one click away", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const error = vi.spyOn(toast, "error").mockImplementation(() => {});
    bridge.fail("make_http_request", "error sending request for url (http://h/x)");
    await open({ response: { ...ok, status: 299 } });
    const before = Date.now();
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    await act(flushAsync);
    expect(error).toHaveBeenCalledWith("Error sending request");
    const failure = screen.getByTestId("send-failure");
    expect(failure).toHaveTextContent("error sending request for url (http://h/x)");
    expect(screen.getByTestId("failure-time")).toHaveTextContent(
      `Failed at ${failureTime(storedRequest()!.failure!.at)}`,
    );
    expect(storedRequest()!.failure!.at).toBeGreaterThanOrEqual(before);
    expect(screen.queryByTestId("response-status")).toBeNull();
    expect(screen.getByRole("button", { name: /Send/ })).toBeEnabled();

    fireEvent.click(screen.getByRole("button", { name: "Show previous response" }));
    expect(screen.getByTestId("previous-response")).toHaveTextContent("Previous response");
    expect(screen.getByTestId("response-status")).toHaveTextContent("Status: 299 OK");
    fireEvent.click(screen.getByRole("button", { name: "Show the error" }));
    expect(screen.getByTestId("send-failure")).toBeInTheDocument();

    // A later success replaces the failure.
    bridge.answer("make_http_request", ok);
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    await act(flushAsync);
    expect(screen.queryByTestId("send-failure")).toBeNull();
    expect(screen.queryByTestId("previous-response")).toBeNull();
    expect(screen.getByTestId("response-status")).toHaveTextContent("Status: 200 OK");
  });

  it("shows a request's send in flight when the user comes back to it, and sends it once", async () => {
    bridge.answer("make_http_request", ok);
    const release = bridge.hold("make_http_request");
    useRequestStore
      .getState()
      .setRequests("p1", [
        makeRequest({ url: "http://h/x" }),
        makeRequest({ id: "r2", name: "Other" }),
      ]);
    useRequestStore.getState().setActiveRequest("p1", "r1");
    render(<ProjectView project={project} />);
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    fireEvent.click(screen.getByText("Other"));
    expect(screen.getByRole("button", { name: /^Send$/ })).toBeEnabled();
    fireEvent.click(screen.getByText("Get users"));
    expect(screen.getByRole("button", { name: "Cancel" })).toBeEnabled();
    fireEvent.keyDown(urlField(), { key: "Enter" });
    await act(async () => {
      release();
      await flushAsync();
    });
    expect(sends()).toHaveLength(1);
    expect(screen.getByRole("button", { name: /^Send$/ })).toBeEnabled();
  });

  it.each<[string, Partial<HttpResponse>, string]>([
    ["200", { status: 200 }, "text-green-600"],
    ["299", { status: 299 }, "text-green-600"],
    ["199", { status: 199 }, "text-red-600"],
    ["300", { status: 300 }, "text-red-600"],
    ["404", { status: 404 }, "text-red-600"],
  ])("colours status %s", async (_name, response, colour) => {
    await open({ response: { ...ok, ...response } });
    expect(screen.getByTestId("response-status").className).toContain(colour);
  });

  it("saves with Ctrl+S or Cmd+S from anywhere, not with a capital S", async () => {
    const success = vi.spyOn(toast, "success").mockImplementation(() => {});
    await open({ is_dirty: true });
    const shiftS = new KeyboardEvent("keydown", {
      key: "S",
      ctrlKey: true,
      shiftKey: true,
      cancelable: true,
    });
    window.dispatchEvent(shiftS);
    await act(flushAsync);
    expect(bridge.sqlCalls()).toHaveLength(0);

    fireEvent.keyDown(urlField(), { key: "s", ctrlKey: true });
    await act(flushAsync);
    expect(success).toHaveBeenCalledWith("Request saved");
    expect(storedRequest()?.is_dirty).toBe(false);
    expect(screen.getByRole("button", { name: "Save Request" })).toHaveAttribute(
      "data-dirty",
      "false",
    );

    const cmdS = new KeyboardEvent("keydown", {
      key: "s",
      metaKey: true,
      cancelable: true,
      bubbles: true,
    });
    window.dispatchEvent(cmdS);
    await act(flushAsync);
    expect(cmdS.defaultPrevented).toBe(true);
    expect(success).toHaveBeenCalledTimes(2);
  });

  it("shows no toast and stays dirty when the save fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const success = vi.spyOn(toast, "success").mockImplementation(() => {});
    bridge.failSql("UPDATE requests", "database is locked");
    await open({ is_dirty: true });
    fireEvent.click(screen.getByRole("button", { name: "Save Request" }));
    await act(flushAsync);
    expect(success).not.toHaveBeenCalled();
    expect(storedRequest()?.is_dirty).toBe(true);
  });

  it("lands a response on its own request when another is selected meanwhile", async () => {
    bridge.answer("make_http_request", ok);
    const release = bridge.hold("make_http_request");
    useRequestStore.getState().setRequests("p1", [makeRequest({ id: "r2", name: "Other" })]);
    await open();
    useRequestStore
      .getState()
      .setRequests("p1", [
        makeRequest({ url: "http://h/x" }),
        makeRequest({ id: "r2", name: "Other" }),
      ]);
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    fireEvent.click(screen.getByText("Other"));
    expect(screen.getByRole("button", { name: /^Send$/ })).toBeEnabled();
    await act(async () => {
      release();
      await flushAsync();
    });
    expect(storedRequest("p1", "r1")?.response).toEqual(ok);
    expect(storedRequest("p1", "r2")?.response).toBeUndefined();
    expect(screen.getByText("Send a request to see the response")).toBeInTheDocument();
  });

  it("saves while a send is in flight, and the response still lands", async () => {
    vi.spyOn(toast, "success").mockImplementation(() => {});
    bridge.answer("make_http_request", ok);
    const release = bridge.hold("make_http_request");
    await open({ is_dirty: true });
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));
    fireEvent.click(screen.getByRole("button", { name: "Save Request" }));
    await act(flushAsync);
    expect(storedRequest()?.is_dirty).toBe(false);
    expect(screen.getByRole("button", { name: "Cancel" })).toBeEnabled();
    await act(async () => {
      release();
      await flushAsync();
    });
    expect(storedRequest()).toMatchObject({ is_dirty: false, response: ok });
  });

  it("stores the JSON body and body type as they are edited", async () => {
    await open();
    fireEvent.click(screen.getByRole("radio", { name: "JSON" }));
    expect(storedRequest()).toMatchObject({ body_type: "json", is_dirty: true });
    fireEvent.change(screen.getByRole("textbox", { name: "JSON body" }), {
      target: { value: '{"a":1}' },
    });
    expect(storedRequest()?.body).toBe('{"a":1}');
  });
});

describe("the splitter", () => {
  it.each<[number, number, number | null]>([
    [800, 500, 300],
    [800, 700, 100],
    [800, 701, null],
    [800, 200, 600],
    [800, 199, null],
  ])("in a %i px window at y=%i gives %s", (inner, y, height) => {
    expect(panelHeightAt(inner, y)).toBe(height);
  });

  it("remembers a dragged or keyed height for the next editor and fits it to a smaller window", async () => {
    localStorage.removeItem(HEIGHT_KEY);
    await open();
    const panel = () => screen.getByTestId("response-panel");
    const splitter = () => screen.getByRole("separator", { name: "Resize response panel" });
    expect(panel().style.height).toBe("300px");

    fireEvent.mouseDown(splitter());
    fireEvent.mouseMove(document, { clientY: window.innerHeight - 420 });
    fireEvent.mouseUp(document);
    expect(panel().style.height).toBe("420px");
    fireEvent.keyDown(splitter(), { key: "ArrowDown" });
    expect(panel().style.height).toBe("400px");
    expect(splitter()).toHaveAttribute("aria-valuenow", "400");

    cleanup();
    await open();
    expect(panel().style.height).toBe("400px");

    const inner = window.innerHeight;
    act(() => {
      window.innerHeight = 500;
      window.dispatchEvent(new Event("resize"));
    });
    expect(panel().style.height).toBe(`${500 - MIN_ABOVE}px`);
    act(() => {
      window.innerHeight = inner;
      window.dispatchEvent(new Event("resize"));
    });
    expect(panel().style.height).toBe("400px");
    localStorage.removeItem(HEIGHT_KEY);
  }, 30_000);
});
