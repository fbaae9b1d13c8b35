// The environment editor's variable table, filled the way a user does it.
import type { Locator, Page } from "playwright-core";
import { expect } from "vitest";

export const environmentEditor = (page: Page) => page.getByRole("dialog", { name: "Environments" });

/**
 * Fills row `index` of the variable table. A secret is marked before its value is typed, as a
 * careful user does, so the value never passes through the table in clear.
 */
export async function setVariableRow(
  editor: Locator,
  index: number,
  name: string,
  value: string,
  options: { secret?: boolean } = {},
): Promise<void> {
  await editor.getByRole("textbox", { name: "Variable name" }).nth(index).fill(name);
  if (options.secret) await editor.getByRole("checkbox", { name: "Secret" }).nth(index).check();
  await editor.getByLabel("Variable value").nth(index).fill(value);
}

/**
 * Opens the environment editor on a new environment named `name` and gives the editor. Returns
 * once the name is stored and shown in the list, so the next edits go to this environment.
 */
export async function newEnvironment(page: Page, name: string): Promise<Locator> {
  await page.getByRole("button", { name: "Manage environments" }).click();
  const editor = environmentEditor(page);
  await editor.getByRole("button", { name: "New environment" }).click();
  await editor.getByRole("textbox", { name: "Environment name" }).fill(name);
  await expect
    .poll(() => editor.getByRole("option", { name, exact: true, selected: true }).count())
    .toBe(1);
  return editor;
}
