import { describe, expect, it } from "vitest";
import type { HistoryEntry } from "../../types/history";
import { dayLabel, historyRows, noFilter, type HistoryFilter } from "./historyRows";

const at = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h).getTime();
const NOW = at(2026, 3, 10, 15);

function entry(id: string, sent_at: number, method: string, url: string, status: number | null) {
  return {
    id,
    project_id: "p",
    request_id: null,
    sent_at,
    method,
    url,
    status,
    error: null,
    time_ms: 1,
  } satisfies HistoryEntry;
}

// Newest first, as the list is read.
const entries = [
  entry("a", at(2026, 3, 10, 14), "GET", "http://127.0.0.1/users", 200),
  entry("b", at(2026, 3, 10, 9), "POST", "http://127.0.0.1/users", 404),
  entry("c", at(2026, 3, 9), "GET", "http://127.0.0.1/orders", null),
  entry("d", at(2026, 3, 1), "DELETE", "http://127.0.0.1/Users/1", 503),
];

const shown = (filter: HistoryFilter) =>
  historyRows(entries, filter, NOW).map((r) => (r.kind === "day" ? r.label : r.entry.id));

describe("history rows", () => {
  it.each([
    [
      "everything, a day row before each day",
      noFilter,
      ["Today", "a", "b", "Yesterday", "c", dayLabel(at(2026, 3, 1), NOW), "d"],
    ],
    [
      "URL text, ignoring case",
      { ...noFilter, url: "USERS" },
      ["Today", "a", "b", dayLabel(at(2026, 3, 1), NOW), "d"],
    ],
    ["a method", { ...noFilter, method: "GET" }, ["Today", "a", "Yesterday", "c"]],
    ["2xx", { ...noFilter, status: "2xx" }, ["Today", "a"]],
    ["4xx", { ...noFilter, status: "4xx" }, ["Today", "b"]],
    ["5xx", { ...noFilter, status: "5xx" }, [dayLabel(at(2026, 3, 1), NOW), "d"]],
    ["failed sends", { ...noFilter, status: "failed" }, ["Yesterday", "c"]],
    ["filters together", { url: "users", method: "POST", status: "4xx" }, ["Today", "b"]],
    ["a filter nothing passes", { ...noFilter, url: "nothing" }, []],
  ] as const)("filtered by %s", (_, filter, expected) => {
    expect(shown(filter)).toEqual(expected);
  });

  it("names older days by their date", () => {
    expect(dayLabel(at(2026, 3, 1), NOW)).not.toMatch(/Today|Yesterday/);
    expect(dayLabel(at(2026, 3, 1), NOW)).toMatch(/2026/);
  });
});
