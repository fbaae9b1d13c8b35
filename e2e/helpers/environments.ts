// The environment editor's variable table, filled the way a user does it.
import type { Locator, Page } from "playwright-core";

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
