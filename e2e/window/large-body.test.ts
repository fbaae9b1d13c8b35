// A large JSON body in the real app: fetched from the host as bytes, parsed off the main thread,
// shown as windowed rows, searched and filtered, while the page keeps answering.
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, expect, test } from "vitest";

import { bigJson } from "../browser/workspaceServer.ts";
import { useAppWindow } from "../helpers/fixtures.ts";

const app = useAppWindow();
let server: Server;
let base: string;
const body = bigJson(20);

beforeAll(async () => {
  server = createServer((_req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    res.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
});
afterAll(async () => {
  await new Promise((resolve) => server?.close(resolve));
});

const rows = () =>
  app.session.execute<string[]>(
    "return Array.from(document.querySelectorAll('[data-testid=json-tree] [data-row]'), (r) => r.textContent)",
  );

test("a 20 MB JSON body arrives by id, shows as a windowed tree, and is searched and filtered", async () => {
  const s = app.session;
  await s.waitFor(async () => {
    await s.click(await s.findByText("New project"));
    return true;
  });
  await s.type(await s.waitFor(() => s.find("#name")), "Large");
  await s.click(await s.findByText("Create Project", "button"));
  await s.dialogGone();
  await s.click(await s.waitFor(() => s.find("[data-testid='project-card'][aria-label='Large']")));
  await s.click(await s.waitFor(() => s.findByText("New Request", "button")));
  await s.type(await s.waitFor(() => s.find("#request-name")), "Big");
  await s.click(await s.findByText("Create Request", "button"));
  await s.dialogGone();
  await s.type(await s.waitFor(() => s.find("input[aria-label='Request URL']")), `${base}/big`);
  await s.click(await s.findByText("Send", "button"));

  await s.waitFor(async () => (await rows())[1]?.startsWith('"total": '), 60_000);
  const size = await s.text(await s.find("[data-testid='response-size']"));
  expect(size).toBe(`Size: ${(body.length / 1024 / 1024).toFixed(1).replace(/\.0$/, "")} MB`);
  expect((await rows()).length).toBeLessThan(300);

  // The last row after a jump to the end; the page still answers.
  await s.execute(
    "const t = document.querySelector('[data-testid=json-tree]'); t.scrollTop = t.scrollHeight;",
  );
  await s.waitFor(async () => (await rows()).at(-1) === "}");

  // Find the last user's e-mail: the match is scrolled to and marked.
  const last = Math.ceil((20 * 1024 * 1024) / 150) - 1;
  await s.click(await s.find("[data-testid='json-tree']"));
  await s.ctrl("f");
  const find = await s.waitFor(() => s.find("input[aria-label='Find in response']"));
  await s.type(find, `u${last}@example.test`);
  await s.waitFor(
    async () => (await s.text(await s.find("[data-testid='find-count']"))) === "1 of 1",
    30_000,
  );
  await s.waitFor(async () =>
    (await s.text(await s.find("[data-match='current']"))).includes(`u${last}@example.test`),
  );

  // A JSONPath filter over the whole body, run in the worker.
  await s.type(await s.find("input[aria-label='JSONPath filter']"), "$.users[1].email");
  await s.waitFor(
    async () => JSON.stringify(await rows()) === '["[","\\"u1@example.test\\"","]"]',
    60_000,
  );
  await s.saveScreenshot("window-large-body");
});
