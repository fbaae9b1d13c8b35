import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";

import { startDisplay, type Display } from "../helpers/display.ts";
import { freshDir, screenshotDir, xdgEnv } from "../helpers/paths.ts";
import { AppSession } from "../helpers/webdriver.ts";

let display: Display;
let session: AppSession;
let home: string;
let server: Server;
let base: string;

beforeAll(async () => {
  server = createServer((req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    res.end(JSON.stringify({ path: req.url, items: [{ id: 1, ok: true }, { id: 2, ok: null }] }));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
  display = await startDisplay();
  home = freshDir();
  session = await AppSession.start({ ...display.env, ...xdgEnv(home) });
});
afterAll(async () => {
  await session?.stop();
  await display?.stop();
  await new Promise((resolve) => server?.close(resolve));
});

const ctrlS = () =>
  session.command("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: "\uE009" },
          { type: "keyDown", value: "s" },
          { type: "keyUp", value: "s" },
          { type: "keyUp", value: "\uE009" },
        ],
      },
    ],
  });

test("a request created in the real app is sent to a loopback server, shown as a tree and saved with Ctrl+S", async () => {
  await session.waitFor(async () => {
    await session.click(await session.findByText("New project"));
    return true;
  });
  await session.type(await session.waitFor(() => session.find("#name")), "Window requests");
  await session.click(await session.findByText("Create Project", "button"));
  await session.click(await session.waitFor(() => session.find("[data-testid='project-card'][aria-label='Window requests']")));

  await session.click(await session.waitFor(() => session.findByText("New Request", "button")));
  await session.type(await session.waitFor(() => session.find("#request-name")), "Items");
  await session.click(await session.findByText("Create Request", "button"));

  // Typed key by key the field keeps no lone "?", so the query goes in through the table.
  const url = await session.waitFor(() => session.find("input[aria-label='Request URL']"));
  await session.type(url, `${base}/items`);
  await session.click(await session.findByText("Query Params", "button"));
  await session.type(await session.find("input[aria-label='Key']"), "page");
  await session.type((await session.findAll("input[aria-label='Value']"))[0], "2");
  expect(await session.execute<string>("return document.querySelector(\"input[aria-label='Request URL']\").value")).toBe(
    `${base}/items?page=2`,
  );
  await session.click(await session.findByText("Send", "button"));

  const status = await session.waitFor(() => session.find("[data-testid='response-status']"));
  expect(await session.text(status)).toBe("Status: 200 OK");
  expect(await session.text(await session.find("[data-testid='response-time']"))).toMatch(/^Time: \d+ms$/);
  const rows = await session.execute<string[]>(
    "return Array.from(document.querySelectorAll('[data-testid=json-tree] [data-row]'), (r) => r.textContent)",
  );
  expect(rows).toEqual([
    "{",
    '"path": "/items?page=2",',
    '"items": [',
    "{",
    '"id": 1,',
    '"ok": true',
    "},",
    "{",
    '"id": 2,',
    '"ok": null',
    "}",
    "]",
    "}",
  ]);

  await session.click(url);
  await ctrlS();
  await session.waitFor(() => session.findByText("Request saved"));
  expect(await session.execute<string>("return document.querySelector(\"input[aria-label='Request URL']\").value")).toBe(
    `${base}/items?page=2`,
  );
  mkdirSync(screenshotDir, { recursive: true });
  writeFileSync(join(screenshotDir, "window-workspace.png"), await session.screenshot());

  const db = join(home, "config", "dev.orvendal.tessarin", "tessarin.db");
  const saved = execFileSync(
    "sqlite3",
    [db, "SELECT r.name, r.method, r.url, p.key, p.value, p.is_active FROM requests r JOIN request_params p ON p.request_id = r.id"],
    { encoding: "utf8" },
  );
  expect(saved.trim()).toBe(`Items|GET|${base}/items|page|2|1`);
});
