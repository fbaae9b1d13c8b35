// Secrets beside a real gnome-keyring-daemon: a secret variable and a bearer token are saved,
// the database file never holds them, and sends (also after a reload) still carry them.
// Secrets an earlier build stored in clear move to the keyring when their project loads.
import { readFileSync, existsSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";

import { useBrowserApp } from "../helpers/fixtures.ts";
import { openApp, screenshot, showHome } from "../helpers/browser.ts";
import { sql as sqlOf } from "../helpers/database.ts";
import { newEnvironment, setVariableRow } from "../helpers/environments.ts";
import { openWithRequest } from "../helpers/workspace.ts";

const app = useBrowserApp({ keyring: true });
const received: Array<{ url: string; authorization: string }> = [];
let server: Server;
let host: string;

const VARIABLE_SECRET = "var-S3CR3T-7f1c";
const TOKEN_SECRET = "tok-S3CR3T-9d2e";

beforeAll(async () => {
  server = createServer((req, res) => {
    received.push({ url: req.url ?? "", authorization: req.headers.authorization ?? "" });
    req.resume();
    req.on("end", () => {
      res.writeHead(200, { "content-type": "application/json" });
      res.end('{"ok":true}');
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  host = `127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise((resolve) => server?.close(resolve)));

const sql = (query: string, values: string[] = [], command: "select" | "execute" = "select") =>
  sqlOf(app.headless, query, values, command);

/** Every byte SQLite keeps for the database: the file and its write-ahead log. */
function databaseBytes(): string {
  const base = join(app.headless.home, "config/dev.orvendal.tessarin/tessarin.db");
  return [base, `${base}-wal`]
    .filter((path) => existsSync(path))
    .map((path) => readFileSync(path).toString("latin1"))
    .join("");
}

const toast = (page: Page, text: string) => page.locator(".Toastify__toast", { hasText: text });

async function sendAndWait(page: Page, count: number) {
  await page.getByRole("button", { name: "Send", exact: true }).click();
  await expect.poll(() => received.length, { timeout: 15_000 }).toBe(count);
}

describe("secrets in the desktop keyring", () => {
  test("a secret variable and a bearer token are kept in the keyring, never in the database, and still sent", async () => {
    const page = await openWithRequest(app, "Vault", "Call");

    const editor = await newEnvironment(page, "Local");
    await editor.getByText("Secret values are kept in the desktop's keyring").waitFor();
    await setVariableRow(editor, 0, "host", host);
    await setVariableRow(editor, 1, "apiToken", VARIABLE_SECRET, { secret: true });
    await expect
      .poll(() => sql("SELECT name, variables FROM environments"))
      .toEqual([
        {
          name: "Local",
          variables: JSON.stringify([
            { name: "host", value: host, enabled: true, secret: false },
            { name: "apiToken", value: "", enabled: true, secret: true, stored: "keyring" },
          ]),
        },
      ]);
    await screenshot(page, "secrets-environment-keyring");
    await editor.getByRole("button", { name: "Close" }).click();
    await editor.waitFor({ state: "detached" });
    await page.getByRole("combobox", { name: "Environment" }).selectOption({ label: "Local" });

    await page
      .getByRole("textbox", { name: "Request URL" })
      .fill("http://{{host}}/echo?k={{apiToken}}");
    await page.getByRole("tab", { name: "Authorization" }).click();
    await page.getByRole("combobox", { name: "Auth type" }).selectOption({ label: "Bearer Token" });
    await page.getByLabel("Token", { exact: true }).fill(TOKEN_SECRET);
    await page.keyboard.press("Control+s");
    await toast(page, "Request saved").waitFor();
    expect(await sql("SELECT auth_data FROM request_auth")).toEqual([
      { auth_data: '{"token":"","stored":"keyring"}' },
    ]);

    await sendAndWait(page, 1);
    expect(received[0]).toEqual({
      url: `/echo?k=${VARIABLE_SECRET}`,
      authorization: `Bearer ${TOKEN_SECRET}`,
    });
    // The send is in the history, masked; nothing SQLite holds has either value.
    await expect.poll(async () => (await sql("SELECT count(*) AS n FROM history"))[0].n).toBe(1);
    const bytes = databaseBytes();
    expect(bytes).not.toContain(VARIABLE_SECRET);
    expect(bytes).not.toContain(TOKEN_SECRET);

    const [{ uid }] = await sql("SELECT uid FROM projects WHERE name = 'Vault'");
    const kept = await app.headless.call("lookup_secrets", { project: uid });
    expect(kept.ok).toBe(true);
    const values = (kept as { value: Array<{ scope: string; name: string; value: string }> }).value
      .filter((item) => item.scope !== "draft")
      .map(({ scope, name, value }) => `${scope}/${name}=${value}`)
      .sort();
    expect(values).toEqual([
      `environment/apiToken=${VARIABLE_SECRET}`,
      `request/token=${TOKEN_SECRET}`,
    ]);

    // After a reload the values come back from the keyring, into the editor and the send.
    await page.reload();
    await showHome(page);
    await page.getByRole("button", { name: "Vault", exact: true }).click();
    // The project comes back with its request selected.
    await page.getByRole("tab", { name: "Authorization" }).click();
    await expect
      .poll(() => page.getByLabel("Token", { exact: true }).inputValue())
      .toBe(TOKEN_SECRET);
    await sendAndWait(page, 2);
    expect(received[1]).toEqual(received[0]);
  });

  test("secrets an earlier build left in clear move to the keyring at load, and leave the database file", async () => {
    const OLD_VARIABLE = "old-var-5a8b";
    const OLD_TOKEN = "old-tok-2c4d";
    const OLD_DRAFT = "old-draft-7e9f";
    const write = (query: string, ...values: string[]) => sql(query, values, "execute");
    // Rows as a build without the keyring wrote them, already checkpointed into the file.
    expect((await app.headless.call("plugin:sql|load", { db: "sqlite:tessarin.db" })).ok).toBe(
      true,
    );
    await write(
      "INSERT INTO projects (uid, name, description, iconColor) VALUES ('old', 'Legacy', '', '')",
    );
    await write(
      "INSERT INTO environments (id, project_id, name, variables) VALUES ('env-old', 'old', 'Old', $1)",
      JSON.stringify([
        { name: "host", value: host, enabled: true, secret: false },
        { name: "apiToken", value: OLD_VARIABLE, enabled: true, secret: true },
      ]),
    );
    await write("INSERT INTO project_state (project_id, environment_id) VALUES ('old', 'env-old')");
    await write(
      "INSERT INTO requests (id, project_id, name, method, url) VALUES ('req-old', 'old', 'Saved', 'GET', $1), ('req-draft', 'old', 'Drafted', 'GET', '')",
      "http://{{host}}/old?k={{apiToken}}",
    );
    await write(
      "INSERT INTO request_auth (id, request_id, auth_type, auth_data) VALUES ('auth-old', 'req-old', 'bearer', $1)",
      JSON.stringify({ token: OLD_TOKEN }),
    );
    await write(
      "INSERT INTO request_drafts (request_id, project_id, data) VALUES ('req-draft', 'old', $1)",
      JSON.stringify({ auth_type: "bearer", auth_data: JSON.stringify({ token: OLD_DRAFT }) }),
    );
    await sql("PRAGMA wal_checkpoint(TRUNCATE)");
    expect(databaseBytes()).toContain(OLD_TOKEN);

    const page = await openApp(app.browser, app.headless, {
      viewport: { width: 1400, height: 900 },
    });
    await showHome(page);
    await page.getByRole("button", { name: "Legacy", exact: true }).click();
    await expect
      .poll(() => sql("SELECT auth_data FROM request_auth WHERE request_id = 'req-old'"))
      .toEqual([{ auth_data: '{"token":"","stored":"keyring"}' }]);
    await expect
      .poll(() => sql("SELECT variables FROM environments WHERE id = 'env-old'"))
      .toEqual([
        {
          variables: JSON.stringify([
            { name: "host", value: host, enabled: true, secret: false },
            { name: "apiToken", value: "", enabled: true, secret: true, stored: "keyring" },
          ]),
        },
      ]);
    // Neither the file nor its write-ahead log keeps an old value once the move is done.
    await expect
      .poll(() => [OLD_VARIABLE, OLD_TOKEN, OLD_DRAFT].filter((v) => databaseBytes().includes(v)))
      .toEqual([]);
    const kept = await app.headless.call("lookup_secrets", { project: "old" });
    expect(kept.ok).toBe(true);
    const values = (kept as { value: Array<{ scope: string; name: string; value: string }> }).value
      .map(({ scope, name, value }) => `${scope}/${name}=${value}`)
      .sort();
    expect(values).toEqual([
      `draft/token=${OLD_DRAFT}`,
      `environment/apiToken=${OLD_VARIABLE}`,
      `request/token=${OLD_TOKEN}`,
    ]);

    // The moved values are still the ones sent.
    await page.getByRole("treeitem", { name: "Saved" }).click();
    const before = received.length;
    await sendAndWait(page, before + 1);
    expect(received[before]).toEqual({
      url: `/old?k=${OLD_VARIABLE}`,
      authorization: `Bearer ${OLD_TOKEN}`,
    });
  });
});
