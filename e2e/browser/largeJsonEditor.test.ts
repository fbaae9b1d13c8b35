// A JSON body past the wrap limit is edited through a window of its lines: wherever the user
// scrolls, a click lands on the line shown under the pointer and the saved body is the whole text.
import { describe, expect, test } from "vitest";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp } from "../helpers/browser.ts";
import { sql } from "../helpers/database.ts";
import { createProject, createRequest, jsonArea } from "../helpers/workspace.ts";

const app = useBrowserApp();

const lines = Array.from({ length: 12_000 }, (_, i) => `    "k${i}": "value ${i}",`);
const body = ["{", ...lines, '    "end": 0', "}"].join("\n");

describe("the JSON editor on a large body", () => {
  test("a click far down after scrolling edits the line shown there, and the whole text is saved", async () => {
    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    await page
      .context()
      .grantPermissions(["clipboard-read", "clipboard-write"], { origin: app.headless.origin });
    await createProject(page, "Large");
    await createRequest(page, "Edit", "POST");
    await page.getByRole("radio", { name: "JSON" }).check();
    await page.evaluate((text) => navigator.clipboard.writeText(text), body);
    await jsonArea(page).click();
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Control+v");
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
    // Then the ends of the whole text, which the text area alone does not hold.
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("[");

    await page.keyboard.press("Control+s");
    await expect
      .poll(() => page.getByText("Request saved").count(), { timeout: 30_000 })
      .toBeGreaterThan(0);
    const [row] = await sql(
      app.headless,
      "SELECT raw_data FROM request_body rb JOIN requests r ON r.id = rb.request_id WHERE r.name = $1",
      ["Edit"],
    );
    const saved = String(row.raw_data);
    const edited = saved.split("\n");
    expect(edited[9001]).toMatch(/^ {4}"k9\d*Z\d*": "value 9000",$/);
    expect(edited[9001].replace("Z", "")).toBe(lines[9000]);
    edited[9001] = lines[9000];
    expect(edited.join("\n")).toBe("[]" + body + "\n");
    await page.close();
  });
});
