import { useState } from "react";
import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { SelectDropdown, type SelectOption } from "./SelectDropdown";

const OPTIONS: SelectOption[] = [
  { label: "GET", value: "GET", color: "rgb(0, 128, 0)" },
  { label: "POST", value: "POST", color: "rgb(200, 100, 0)" },
  { label: "Plain", value: "plain" },
];

function Harness({ initial, onChange }: { initial: string; onChange?: (value: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <SelectDropdown
        value={value}
        ariaLabel="Method"
        options={OPTIONS}
        onChange={(next) => {
          onChange?.(next);
          setValue(next);
        }}
      />
      <p>outside</p>
    </>
  );
}

describe("SelectDropdown", () => {
  it("shows the chosen label in its colour, marks it in the list and reports a choice", async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(<Harness initial="GET" onChange={onChange} />);
    const button = screen.getByRole("button", { name: "Method" });
    expect(button).toHaveTextContent("GET");
    expect(button.querySelector("span")).toHaveStyle({ color: "rgb(0, 128, 0)" });

    await user.click(button);
    expect(screen.getByRole("option", { name: "GET" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("option", { name: "POST" })).toHaveStyle({ color: "rgb(200, 100, 0)" });
    await user.click(screen.getByRole("option", { name: "POST" }));
    expect(onChange).toHaveBeenCalledWith("POST");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(button).toHaveTextContent("POST");
  });

  it("shows a value no option has as it is", () => {
    render(<Harness initial="PROPFIND" />);
    expect(screen.getByRole("button", { name: "Method" })).toHaveTextContent("PROPFIND");
  });

  it("closes on a press outside and toggles with its button", async () => {
    const user = userEvent.setup();
    render(<Harness initial="GET" />);
    const button = screen.getByRole("button", { name: "Method" });
    await user.click(button);
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(screen.queryByRole("listbox")).toBeNull();
    await user.click(button);
    fireEvent.mouseDown(screen.getByRole("option", { name: "POST" }));
    expect(screen.getByRole("listbox")).toBeInTheDocument();
    await user.click(button);
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  // keys pressed on the closed button, starting at GET -> value chosen
  it.each<[string, string, string]>([
    ["ArrowDown then Enter keeps the current one", "{ArrowDown}{Enter}", "GET"],
    [
      "two ArrowDowns and Enter take the second next",
      "{ArrowDown}{ArrowDown}{ArrowDown}{Enter}",
      "plain",
    ],
    [
      "the list stops at its end",
      "{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}{ArrowDown}{Enter}",
      "plain",
    ],
    ["End then Space take the last", "{End} ", "plain"],
    ["Home after End takes the first", "{End}{Home}{Enter}", "GET"],
    ["a typed letter jumps to the next label with it", "p{Enter}", "POST"],
    ["the same letter again goes on to the next", "pp{Enter}", "plain"],
    ["letters typed quickly match a prefix", "{ArrowDown}pl{Enter}", "plain"],
    ["Escape closes without choosing", "{ArrowDown}{ArrowDown}{Escape}", "GET"],
  ])("%s", async (_name, keys, chosen) => {
    const user = userEvent.setup();
    render(<Harness initial="GET" />);
    const button = screen.getByRole("button", { name: "Method" });
    button.focus();
    await user.keyboard(keys);
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(button).toHaveTextContent(chosen === "plain" ? "Plain" : chosen);
    expect(button).toHaveFocus();
  });

  it("points the open listbox at the active option and marks the chosen one", async () => {
    const user = userEvent.setup();
    render(<Harness initial="POST" />);
    screen.getByRole("button", { name: "Method" }).focus();
    await user.keyboard("{ArrowDown}");
    const list = screen.getByRole("listbox");
    expect(list).toHaveFocus();
    expect(list.getAttribute("aria-activedescendant")).toBe(
      screen.getByRole("option", { name: "POST" }).id,
    );
    await user.keyboard("{ArrowUp}");
    expect(list.getAttribute("aria-activedescendant")).toBe(
      screen.getByRole("option", { name: "GET" }).id,
    );
    expect(screen.getByRole("option", { name: "POST" })).toHaveAttribute("aria-selected", "true");
    await user.tab();
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});
