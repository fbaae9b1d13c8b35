// A loopback HTTP server for the workspace journeys: echoes what it receives as
// JSON, and serves large, deep and markup bodies on fixed paths.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import { createServer as createNetServer } from "node:net";
import { afterAll, beforeAll } from "vitest";

export interface TestServer {
  base: string;
  /** The exact text of the last body served on each path. */
  served: Map<string, string>;
  stop(): Promise<void>;
}

function readBody(req: IncomingMessage): Promise<string> {
  return new Promise((resolve) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
  });
}

/** About `mb` megabytes of JSON: an object with a list of user records. */
export function bigJson(mb: number): string {
  const users = [];
  const count = Math.ceil((mb * 1024 * 1024) / 150);
  for (let i = 0; i < count; i++) {
    users.push({
      id: i,
      name: `user ${i}`,
      email: `u${i}@example.test`,
      active: i % 2 === 0,
      score: i / 4,
      tags: ["a", "b"],
      manager: null,
    });
  }
  return JSON.stringify({ total: count, users });
}

export function bigText(mb: number): string {
  const line = "plain text line that is not JSON <b>not bold</b> & more\n";
  return line.repeat(Math.ceil((mb * 1024 * 1024) / line.length));
}

export async function startTestServer(): Promise<TestServer> {
  const served = new Map<string, string>();
  const cache = new Map<string, string>();
  const once = (key: string, make: () => string) => {
    if (!cache.has(key)) cache.set(key, make());
    return cache.get(key)!;
  };
  const serve = async (req: IncomingMessage, res: ServerResponse) => {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    const received = await readBody(req);
    let type = "application/json";
    let body: string;
    switch (url.pathname) {
      case "/big.json":
        body = once("big", () => bigJson(Number(url.searchParams.get("mb") ?? "10")));
        break;
      case "/big.txt":
        type = "text/plain";
        body = once("text", () => bigText(10));
        break;
      case "/deep.json":
        body = "[".repeat(10_000) + '"bottom"' + "]".repeat(10_000);
        break;
      case "/page.html":
        type = "text/html";
        body =
          '<html><body><h1>Hi</h1><script>window.__ran = true;</script><img src=x onerror="window.__ran=true"></body></html>';
        break;
      default:
        body = JSON.stringify({
          method: req.method,
          path: url.pathname,
          query: Object.fromEntries(url.searchParams),
          received,
          users: [
            { id: 1, name: "Ada" },
            { id: 2, name: "Grace" },
            { id: 3, name: "Linus" },
          ],
          pairs: [...url.searchParams],
          target: req.url,
        });
    }
    served.set(url.pathname, body);
    res.writeHead(200, { "content-type": `${type}; charset=utf-8` });
    res.end(body);
  };
  const server: Server = createServer((req, res) => void serve(req, res));
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = (server.address() as { port: number }).port;
  return {
    base: `http://127.0.0.1:${port}`,
    served,
    stop: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

/** A loopback port with nothing listening on it. */
export function closedPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const s = createNetServer();
    s.listen(0, "127.0.0.1", () => {
      const port = (s.address() as { port: number }).port;
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

/** One test server for the file: started before its tests, stopped after them. */
export function useTestServer(): TestServer {
  let server: TestServer | undefined;
  beforeAll(async () => {
    server = await startTestServer();
  });
  afterAll(async () => {
    await server?.stop();
  });
  const started = () => {
    if (!server) throw new Error("the test server has not started");
    return server;
  };
  return {
    get base() {
      return started().base;
    },
    get served() {
      return started().served;
    },
    stop: () => started().stop(),
  };
}
