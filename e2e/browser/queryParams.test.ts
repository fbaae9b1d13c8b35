import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp } from "../helpers/browser.ts";
import { createProject, createRequest, fieldValues, send, urlField } from "../helpers/workspace.ts";
import { startTestServer, type TestServer } from "./workspaceServer.ts";

const app = useBrowserApp();
let server: TestServer;
let page: Page;

beforeAll(async () => {
  server = await startTestServer();
  page = await openApp(app.browser, app.headless, { viewport: { width: 1400, height: 900 } });
  await createProject(page, "Query");
  await createRequest(page, "Echo", "GET");
});
afterAll(() => server?.stop());

const received = () =>
  JSON.parse(server.served.get("/echo")!) as { pairs: string[][]; target: string };

/** Types the rows into the parameter table, each into the blank row at the end. */
async function typeRows(rows: string[][]): Promise<void> {
  await page.getByRole("tab", { name: "Query Params" }).click();
  for (const [i, [key, value]] of rows.entries()) {
    await page.getByRole("textbox", { name: "Key", exact: true }).nth(i).fill(key);
    await page.getByRole("textbox", { name: "Value", exact: true }).nth(i).fill(value);
  }
}

describe("query parameters", () => {
  // rows typed in the table -> the URL field's query
  test.each<[string, string[][], string]>([
    ["reserved characters in a key and a value", [["new key", "v&=?#"]], "?new key=v%26=?%23"],
    [
      "plus, percent and unicode",
      [
        ["a+b", "100%"],
        ["ü", "ß é"],
      ],
      "?a+b=100%&ü=ß é",
    ],
    ["an escape typed as text", [["k", "%41"]], "?k=%2541"],
  ])("%s reach the server exactly as typed", async (_name, rows, query) => {
    await urlField(page).fill(`${server.base}/echo`);
    await typeRows(rows);
    expect(await urlField(page).inputValue()).toBe(`${server.base}/echo${query}`);
    await send(page);
    expect(received().pairs).toEqual(rows);
  });

  test("editing the URL keeps unticked rows, rows without a key and descriptions", async () => {
    await urlField(page).fill(`${server.base}/echo`);
    await typeRows([
      ["a", "1"],
      ["off", "2"],
      ["", "no key"],
      ["b", "x=y"],
    ]);
    await page.getByRole("textbox", { name: "Description", exact: true }).nth(0).fill("first");
    await page.getByRole("textbox", { name: "Description", exact: true }).nth(2).fill("note");
    await page.getByRole("checkbox", { name: "Active" }).nth(1).uncheck();
    const before = {
      keys: await fieldValues(page, "Key"),
      values: await fieldValues(page, "Value"),
      notes: await fieldValues(page, "Description"),
    };
    expect(before.keys).toEqual(["a", "off", "", "b", ""]);

    await urlField(page).press("End");
    await urlField(page).pressSequentially("z");
    expect(await fieldValues(page, "Value")).toEqual(["1", "2", "no key", "x=yz", ""]);
    await urlField(page).press("Backspace");
    expect({
      keys: await fieldValues(page, "Key"),
      values: await fieldValues(page, "Value"),
      notes: await fieldValues(page, "Description"),
    }).toEqual(before);
    expect(await page.getByRole("checkbox", { name: "Active" }).nth(1).isChecked()).toBe(false);
  });

  test("a URL with a fragment sends its query before the fragment", async () => {
    await createRequest(page, "Fragment", "GET");
    await urlField(page).fill(`${server.base}/echo#section`);
    await typeRows([["x", "1"]]);
    expect(await urlField(page).inputValue()).toBe(`${server.base}/echo?x=1#section`);
    await send(page);
    expect(received().target).toBe("/echo?x=1");
  });
});
