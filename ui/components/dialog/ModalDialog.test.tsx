import { useState } from "react";
import { describe, expect, it } from "vitest";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ModalDialog } from "./ModalDialog";

function Page() {
  const [open, setOpen] = useState(false);
  return (
    <div>
      <button type="button" onClick={() => setOpen(true)}>
        Open
      </button>
      <input aria-label="Behind" />
      {open && (
        <ModalDialog labelledBy="t" panelClassName="">
          <h2 id="t">Title</h2>
          <input aria-label="First" />
          <button type="button" onClick={() => setOpen(false)}>
            Done
          </button>
        </ModalDialog>
      )}
    </div>
  );
}

describe("ModalDialog", () => {
  it("keeps Tab inside, makes the page behind inert and gives the focus back on close", async () => {
    const user = userEvent.setup();
    const { container } = render(<Page />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    expect(screen.getByRole("dialog", { name: "Title" })).toBeInTheDocument();
    expect(container).toHaveAttribute("inert");
    expect(screen.getByRole("textbox", { name: "First" })).toHaveFocus();

    const seen: Array<string | null | undefined> = [];
    for (let i = 0; i < 5; i++) {
      await user.tab();
      seen.push(
        document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent,
      );
    }
    expect(seen).toEqual(["Done", "First", "Done", "First", "Done"]);
    await user.tab({ shift: true });
    expect(screen.getByRole("textbox", { name: "First" })).toHaveFocus();

    await user.click(screen.getByRole("button", { name: "Done" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(container).not.toHaveAttribute("inert");
    expect(screen.getByRole("button", { name: "Open" })).toHaveFocus();
  });

  it("stays open on Escape and on a click outside", async () => {
    const user = userEvent.setup();
    render(<Page />);
    await user.click(screen.getByRole("button", { name: "Open" }));
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("dialog").parentElement!);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });
});
