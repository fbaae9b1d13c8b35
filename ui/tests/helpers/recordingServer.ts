// A loopback HTTP server for tests that run real clients (curl, node, python, go): it records
// each request as it arrived (method, target, header fields in order as sent, body bytes).
import { type IncomingMessage, createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll } from "vitest";

export interface Received {
  method: string;
  url: string;
  fields: Array<[string, string]>;
  body: Buffer;
}

export interface RecordingServer {
  /** "http://127.0.0.1:PORT", once the server listens (from beforeAll on). */
  origin: string;
  /** What arrived, oldest first; a test empties it before it sends. */
  received: Received[];
}

/** Starts the server before the file's tests and closes it after them. */
export function recordingServer(): RecordingServer {
  const state: RecordingServer = { origin: "", received: [] };
  const server = createServer((req: IncomingMessage, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const fields: Array<[string, string]> = [];
      for (let i = 0; i < req.rawHeaders.length; i += 2) {
        fields.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      }
      state.received.push({
        method: req.method!,
        url: req.url!,
        fields,
        body: Buffer.concat(chunks),
      });
      res.end("ok");
    });
  });
  beforeAll(async () => {
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    state.origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
  return state;
}
