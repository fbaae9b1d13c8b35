import { execFileSync } from "node:child_process";
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, expect, test } from "vitest";

import { useAppWindow } from "../helpers/fixtures.ts";

const app = useAppWindow();
let server: Server;
let base: string;

beforeAll(async () => {
  server = createServer((req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    res.end(
      JSON.stringify({
        path: req.url,
        items: [
          { id: 1, ok: true },
          { id: 2, ok: null },
        ],
      }),
    );
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
});
afterAll(async () => {
  await new Promise((resolve) => server?.close(resolve));
});

test("a request created in the real app is sent to a loopback server, shown as a tree and saved with Ctrl+S", async () => {
  await app.session.waitFor(async () => {
    await app.session.click(await app.session.findByText("New project"));
    return true;
  });
  await app.session.type(
    await app.session.waitFor(() => app.session.find("#name")),
    "Window requests",
  );
  await app.session.click(await app.session.findByText("Create Project", "button"));
  await app.session.dialogGone();
  await app.session.click(
    await app.session.waitFor(() =>
      app.session.find("[data-testid='project-card'][aria-label='Window requests']"),
    ),
  );

  await app.session.click(
    await app.session.waitFor(() => app.session.findByText("New Request", "button")),
  );
  await app.session.type(
    await app.session.waitFor(() => app.session.find("#request-name")),
    "Items",
  );
  await app.session.click(await app.session.findByText("Create Request", "button"));
  await app.session.dialogGone();

  // Typed key by key the field keeps no lone "?", so the query goes in through the table.
  const url = await app.session.waitFor(() => app.session.find("input[aria-label='Request URL']"));
  await app.session.type(url, `${base}/items`);
  await app.session.click(await app.session.findByText("Query Params", "button"));
  await app.session.type(await app.session.find("input[aria-label='Key']"), "page");
  await app.session.type((await app.session.findAll("input[aria-label='Value']"))[0], "2");
  expect(
    await app.session.execute<string>(
      "return document.querySelector(\"input[aria-label='Request URL']\").value",
    ),
  ).toBe(`${base}/items?page=2`);
  await app.session.click(await app.session.findByText("Send", "button"));

  const status = await app.session.waitFor(() =>
    app.session.find("[data-testid='response-status']"),
  );
  expect(await app.session.text(status)).toBe("Status: 200 OK");
  expect(await app.session.text(await app.session.find("[data-testid='response-time']"))).toMatch(
    /^Time: \d+ms$/,
  );
  // The tree is drawn once the body is read, after the status line.
  const rows = await app.session.waitFor(async () => {
    const drawn = await app.session.execute<string[]>(
      "return Array.from(document.querySelectorAll('[data-testid=json-tree] [data-row]'), (r) => r.textContent)",
    );
    return drawn.length > 0 && drawn;
  });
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

  await app.session.click(url);
  await app.session.ctrl("s");
  await app.session.waitFor(() => app.session.findByText("Request saved"));
  expect(
    await app.session.execute<string>(
      "return document.querySelector(\"input[aria-label='Request URL']\").value",
    ),
  ).toBe(`${base}/items?page=2`);
  await app.session.saveScreenshot("window-workspace");

  const saved = execFileSync(
    "sqlite3",
    [
      app.database,
      "SELECT r.name, r.method, r.url, p.key, p.value, p.is_active FROM requests r JOIN request_params p ON p.request_id = r.id",
    ],
    { encoding: "utf8" },
  );
  expect(saved.trim()).toBe(`Items|GET|${base}/items|page|2|1`);
});
