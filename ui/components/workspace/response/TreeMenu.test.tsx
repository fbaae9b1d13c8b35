import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import { TreeMenu } from "./TreeMenu";

describe("TreeMenu", () => {
  it("keeps the focused item when its owner draws again with a new onClose", () => {
    const onAction = vi.fn();
    const { rerender } = render(<TreeMenu x={0} y={0} onAction={onAction} onClose={() => {}} />);
    const items = screen.getAllByRole("menuitem");
    expect(document.activeElement).toBe(items[0]);
    fireEvent.keyDown(items[0], { key: "ArrowDown" });
    fireEvent.keyDown(items[1], { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[2]);
    rerender(<TreeMenu x={0} y={0} onAction={onAction} onClose={() => {}} />);
    expect(document.activeElement).toBe(items[2]);
  });

  it("closes through the latest onClose on a click outside", () => {
    const first = vi.fn();
    const latest = vi.fn();
    const { rerender } = render(<TreeMenu x={0} y={0} onAction={vi.fn()} onClose={first} />);
    rerender(<TreeMenu x={0} y={0} onAction={vi.fn()} onClose={latest} />);
    fireEvent.mouseDown(document.body);
    expect(first).not.toHaveBeenCalled();
    expect(latest).toHaveBeenCalledTimes(1);
  });
});
