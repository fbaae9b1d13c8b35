import { beforeEach, describe, expect, it } from "vitest";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { resetAppState } from "../../../tests/helpers/appState";
import { flushAsync, installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { resetRequestState } from "../../../tests/helpers/requestState";
import { initialHistoryState, useHistoryStore } from "../../../stores/HistoryStore";
import type { HistoryEntry } from "../../../types/history";
import { ProjectView } from "../ProjectView";

const project = { uid: "p1", name: "P", description: "", iconColor: "#000000", lastOpenAt: null };
let bridge: FakeBridge;

beforeEach(() => {
  resetAppState();
  resetRequestState();
  useHistoryStore.setState(initialHistoryState);
  bridge = installFakeBridge();
});

function entry(i: number, overrides: Partial<HistoryEntry> = {}): HistoryEntry {
  return {
    id: `e${i}`,
    project_id: "p1",
    request_id: null,
    sent_at: Date.now() - i * 60_000,
    method: "GET",
    url: `http://127.0.0.1/item/${i}`,
    status: 200,
    error: null,
    time_ms: 5,
    ...overrides,
  };
}

async function showHistory(entries: HistoryEntry[]) {
  bridge.answerSql("FROM history WHERE project_id", entries);
  render(<ProjectView project={project} />);
  await act(flushAsync);
  fireEvent.click(screen.getByRole("tab", { name: "History" }));
  await act(flushAsync);
}

const listItems = () =>
  within(screen.getByRole("list", { name: "History" })).queryAllByRole("listitem");

describe("History panel", { timeout: 30_000 }, () => {
  it("switches from Requests to History and lists method, URL and status, failures named", async () => {
    await showHistory([entry(1), entry(2, { method: "POST", status: null, error: "refused" })]);
    expect(screen.getByRole("tab", { name: "History" })).toHaveAttribute("aria-selected", "true");
    const texts = listItems().map((li) => li.textContent);
    expect(texts[0]).toMatch(/^GET200.*http:\/\/127\.0\.0\.1\/item\/1$/);
    expect(texts[1]).toMatch(/^POSTFailed.*http:\/\/127\.0\.0\.1\/item\/2$/);
  });

  it("draws only the rows in view of ten thousand sends", async () => {
    await showHistory(Array.from({ length: 10_000 }, (_, i) => entry(i)));
    expect(listItems().length).toBeGreaterThan(0);
    expect(listItems().length).toBeLessThan(100);
  });

  it("selecting an entry shows it in the main area with its actions", async () => {
    bridge.answerSql("SELECT * FROM history WHERE id", [
      {
        ...entry(1),
        request_headers: "[]",
        body_kind: "none",
        request_body: null,
        source: "{}",
        status_text: "OK",
        header_bytes: 1,
        body_bytes: 2,
        response_headers: "[]",
        response_body: "{}",
        body_truncated: 0,
      },
    ]);
    await showHistory([entry(1)]);
    fireEvent.click(listItems()[0]);
    await act(flushAsync);
    expect(screen.getByTestId("history-entry")).toBeInTheDocument();
    // A record without a request to go back to says why restoring is off.
    expect(screen.getByRole("button", { name: "Restore into request" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Open as new request" })).toBeDisabled();
  });
});
