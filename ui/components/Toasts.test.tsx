import { describe, expect, it } from "vitest";
import { act, render, screen, waitFor } from "@testing-library/react";
import { TOAST_LIMIT, Toasts, toast } from "./Toasts";

const shown = () => document.querySelectorAll(".Toastify__toast").length;

describe("Toasts", () => {
  it("shows a repeated notice once instead of stacking copies", async () => {
    render(<Toasts theme="light" />);
    for (let i = 0; i < 6; i++) act(() => toast.error("Error sending request"));
    await screen.findByText("Error sending request");
    act(() => toast.info("Error sending request"));
    await waitFor(() => expect(shown()).toBe(2));
    expect(screen.getAllByText("Error sending request")).toHaveLength(2);
  });

  it("shows no more than its limit at once", async () => {
    render(<Toasts theme="dark" />);
    for (let i = 0; i < 9; i++) act(() => toast.success(`notice ${i}`));
    await screen.findByText("notice 0");
    await waitFor(() => expect(shown()).toBe(TOAST_LIMIT));
    expect(screen.queryByText("notice 8")).toBeNull();
  });
});
