import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import type { ParamEntry } from "../../../types/request";
import { ParamsTable } from "./ParamsTable";

const row = (id: string, key: string, value: string, is_active = 1): ParamEntry => ({
  id,
  key,
  value,
  is_active,
  description: "",
  request_id: "r1",
});

function setup(params: ParamEntry[]) {
  const onUpdate = vi.fn<(rows: ParamEntry[]) => void>();
  const view = render(<ParamsTable params={params} onUpdate={onUpdate} />);
  const last = () => onUpdate.mock.lastCall![0];
  return { onUpdate, last, view };
}

describe("ParamsTable", () => {
  it("shows one blank row for an empty list, without checkbox or delete", () => {
    setup([]);
    expect(screen.getAllByRole("textbox", { name: "Key" })).toHaveLength(1);
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(screen.queryByRole("button", { name: "Delete parameter" })).toBeNull();
  });

  it("adds a blank row after a list that does not end with one, and none after one that does", () => {
    const { view } = setup([row("a", "a", "1")]);
    expect(screen.getAllByRole("textbox", { name: "Key" })).toHaveLength(2);
    view.unmount();
    setup([row("a", "a", "1"), row("blank", "", "")]);
    expect(screen.getAllByRole("textbox", { name: "Key" })).toHaveLength(2);
  });

  it("turns the blank row into a real one when typed in and opens a new blank row", () => {
    const { last } = setup([row("a", "a", "1")]);
    fireEvent.change(screen.getAllByRole("textbox", { name: "Key" })[1], {
      target: { value: "b" },
    });
    expect(last().map((r) => [r.key, r.value, r.is_active])).toEqual([
      ["a", "1", 1],
      ["b", "", 1],
      ["", "", 1],
    ]);
    expect(new Set(last().map((r) => r.id)).size).toBe(3);
  });

  it("writes 0 when a row is unticked, keeping it in the list", () => {
    const { last } = setup([row("a", "a", "1"), row("b", "b", "2")]);
    fireEvent.click(screen.getAllByRole("checkbox")[1]);
    expect(last().map((r) => [r.id, r.is_active])).toEqual([
      ["a", 1],
      ["b", 0],
      [expect.any(String), 1],
    ]);
  });

  it("leaves one blank row after deleting the only real row", () => {
    const { last } = setup([row("a", "a", "1"), row("blank", "", "")]);
    fireEvent.click(screen.getByRole("button", { name: "Delete parameter" }));
    expect(last()).toEqual([row("blank", "", "")]);
  });

  it("shows a missing description as empty text", () => {
    setup([{ ...row("a", "a", "1"), description: null }]);
    expect(screen.getAllByRole("textbox", { name: "Description" })[0]).toHaveValue("");
  });
});
