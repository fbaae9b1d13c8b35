// A JSON body past 32 KB is edited through a window of its lines, wrapped or not: wherever the
// user scrolls, a click lands on the line shown under the pointer and the saved body is the whole
// text, and the editor's own keys undo. Below it, with word wrap on, they edit the whole text in
// place and undo.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp } from "../helpers/browser.ts";
import { sql } from "../helpers/database.ts";
import { createProject, createRequest, jsonArea } from "../helpers/workspace.ts";

const app = useBrowserApp();

const lines = Array.from({ length: 12_000 }, (_, i) => `    "k${i}": "value ${i}",`);
const body = ["{", ...lines, '    "end": 0', "}"].join("\n");

/** A new POST request in a new project, its JSON body pasted in whole (as a user would). */
async function pasteIntoNewJsonBody(project: string, request: string, text: string): Promise<Page> {
  const page = await openApp(app.browser, app.headless, {
    viewport: { width: 1400, height: 900 },
  });
  await page
    .context()
    .grantPermissions(["clipboard-read", "clipboard-write"], { origin: app.headless.origin });
  await createProject(page, project);
  await createRequest(page, request, "POST");
  await page.getByRole("radio", { name: "JSON" }).check();
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await jsonArea(page).click();
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Control+v");
  return page;
}

/** Saves with Ctrl+S and answers the body as stored. */
async function saveAndRead(page: Page, request: string): Promise<string> {
  await page.keyboard.press("Control+s");
  await expect
    .poll(() => page.getByText("Request saved").count(), { timeout: 30_000 })
    .toBeGreaterThan(0);
  const [row] = await sql(
    app.headless,
    "SELECT raw_data FROM request_body rb JOIN requests r ON r.id = rb.request_id WHERE r.name = $1",
    [request],
  );
  return String(row.raw_data);
}

describe("the JSON editor on a large body", () => {
  test("a click far down after scrolling edits the line shown there, and the whole text is saved", async () => {
    const page = await pasteIntoNewJsonBody("Large", "Edit", body);
    const scroller = page.getByTestId("json-body-scroll");
    await expect
      .poll(() => scroller.locator("[data-length]").getAttribute("data-length"))
      .toBe(String(body.length));

    // Scroll to line 9000 of the text, then click on the middle of its key as drawn.
    await scroller.evaluate((el) => {
      const linePx = parseFloat(getComputedStyle(el.querySelector("textarea")!).lineHeight);
      el.scrollTop = 9000 * linePx;
    });
    const drawnKey = () =>
      scroller.evaluate((el) => {
        const walker = document.createTreeWalker(el.querySelector("pre")!, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const at = node.textContent!.indexOf('"k9000"');
          if (at < 0) continue;
          const range = document.createRange();
          range.setStart(node, at + 2);
          range.setEnd(node, at + 5);
          const r = range.getBoundingClientRect();
          return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        }
        return null;
      });
    await expect.poll(drawnKey).not.toBeNull();
    const target = (await drawnKey())!;
    await page.mouse.click(target.x, target.y);
    await page.keyboard.type("Z");
    // The editor's own Enter (a new line indented as this one) is one step of undo here too.
    const length = () => scroller.locator("[data-length]").getAttribute("data-length");
    await expect.poll(length).toBe(String(body.length + 1));
    await page.keyboard.press("Enter");
    await expect.poll(length).toBe(String(body.length + 1 + "\n    ".length));
    await page.keyboard.press("Control+z");
    await expect.poll(length).toBe(String(body.length + 1));
    // Then the ends of the whole text, which the text area alone does not hold.
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("[");

    const saved = await saveAndRead(page, "Edit");
    const edited = saved.split("\n");
    expect(edited[9001]).toMatch(/^ {4}"k9\d*Z\d*": "value 9000",$/);
    expect(edited[9001].replace("Z", "")).toBe(lines[9000]);
    edited[9001] = lines[9000];
    expect(edited.join("\n")).toBe("[]" + body + "\n");
    await page.close();
  });

  test("a wrapped body below the limit keeps every key, pair and undo, and is saved exactly", async () => {
    const small = ["{", ...lines.slice(0, 1_000), '    "end": 0', "}"].join("\n");
    // The whole text in the text area: below the size where the windowed editor takes over.
    expect(small.length).toBeLessThan(32 * 1024);
    const page = await pasteIntoNewJsonBody("Wrapped", "Wrap", small);
    const area = jsonArea(page);
    await expect
      .poll(() => area.evaluate((el: HTMLTextAreaElement) => el.value.length))
      .toBe(small.length);
    expect(await page.locator('pre[data-wrap="true"]').count()).toBe(1);

    // At the end of line 801: a new indented line typed by hand, pairs stepped over.
    const at = small.indexOf(lines[800]) + lines[800].length;
    const caretAt = (offset: number) =>
      area.evaluate((el: HTMLTextAreaElement, o) => el.setSelectionRange(o, o), offset);
    await caretAt(at);
    await page.keyboard.press("Enter");
    await page.keyboard.type('"new": [1],');
    const typed = small.slice(0, at) + '\n    "new": [1],' + small.slice(at);
    await expect.poll(() => area.inputValue()).toBe(typed);
    // An Enter of the editor's is one step of the text area's undo.
    await caretAt(typed.indexOf(lines[10]) + lines[10].length);
    await page.keyboard.press("Enter");
    await expect.poll(async () => (await area.inputValue()).length).toBe(typed.length + 5);
    await page.keyboard.press("Control+z");
    await expect.poll(() => area.inputValue()).toBe(typed);
    const colours = await page
      .locator('pre[data-wrap="true"]')
      .evaluate((el) => [...el.children].map((row) => row.textContent).join(""));
    expect(colours).toBe(typed + "\n");

    expect(await saveAndRead(page, "Wrap")).toBe(typed);
    await page.close();
  });
});
