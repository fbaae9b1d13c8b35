import { describe, expect, test } from "vitest";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, showHome } from "../helpers/browser.ts";
import { createProject, createRequest, jsonArea } from "../helpers/workspace.ts";

const app = useBrowserApp();

describe("editor and response split", () => {
  test("at the minimum window the split is dragged to show the whole body editor, and kept", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 960, height: 640 },
    });
    await createProject(page, "Split");
    await createRequest(page, "Body", "POST");
    await page.getByRole("radio", { name: "JSON" }).check();
    const panel = page.getByTestId("response-panel");
    const splitter = page.getByRole("separator", { name: "Resize response panel" });

    const box = (await splitter.boundingBox())!;
    await page.mouse.move(box.x + 50, box.y + 1);
    await page.mouse.down();
    await page.mouse.move(box.x + 50, 640 - 120, { steps: 5 });
    await page.mouse.up();
    expect((await panel.boundingBox())!.height).toBe(120);
    // The whole editor now shows above the panel.
    const editor = (await jsonArea(page).boundingBox())!;
    expect(editor.y + editor.height).toBeLessThanOrEqual((await splitter.boundingBox())!.y);

    // Dragging past the minimums stops at them.
    await page.mouse.move(box.x + 50, 640 - 121);
    await page.mouse.down();
    await page.mouse.move(box.x + 50, 639, { steps: 5 });
    await page.mouse.up();
    expect((await panel.boundingBox())!.height).toBeGreaterThanOrEqual(100);

    await page.reload();
    await showHome(page);
    await page.getByRole("button", { name: "Split", exact: true }).click();
    await page.getByRole("treeitem", { name: "Body" }).click();
    await expect
      .poll(async () => (await panel.boundingBox())?.height)
      .toBe(await page.evaluate(() => Number(localStorage.getItem("tessarin.responseHeight"))));
    await page.close();
  });
});
