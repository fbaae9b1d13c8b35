// A stand-in for the host bridge: records every call and answers from rules set by the test.
// SQL commands get sensible defaults (load echoes the identifier, execute answers [1, 0], select []).
import { vi } from "vitest";
import type { HostBridge } from "../../services/invokeCommand";

export interface RecordedCall {
  name: string;
  args: Record<string, unknown>;
  options?: unknown;
}

export interface SqlCall {
  command: "execute" | "select";
  db: unknown;
  query: string;
  values: unknown[];
}

type Responder = (args: Record<string, unknown>, call: RecordedCall) => unknown;

interface SqlRule {
  match: string | RegExp;
  respond: Responder;
}

interface Gate {
  name: string;
  waiting: Array<() => void>;
  open: boolean;
}

const SQL_COMMANDS = new Set(["plugin:sql|execute", "plugin:sql|select"]);

function matches(match: string | RegExp, query: string): boolean {
  return typeof match === "string" ? query.includes(match) : match.test(query);
}

/** Rejects the way the host does: with the plain error text. */
export function hostError(text: string): Responder {
  return () => {
    throw text;
  };
}

export class FakeBridge implements HostBridge {
  readonly calls: RecordedCall[] = [];
  private responders = new Map<string, Responder>();
  private sqlRules: SqlRule[] = [];
  private gates: Gate[] = [];

  constructor() {
    this.on("plugin:sql|load", (args) => args.db);
    this.on("plugin:sql|execute", () => [1, 0]);
    this.on("plugin:sql|select", () => []);
    this.on("plugin:sql|open_batch", () => "batch");
    // Parts staged, or the rows a commit wrote.
    this.on("plugin:sql|execute_batch", () => 1);
    this.on("plugin:sql|close", () => null);
    this.on("close_splashscreen", () => null);
  }

  /** Answers every later call of `name` with what `responder` returns or throws. */
  on(name: string, responder: Responder): this {
    this.responders.set(name, responder);
    return this;
  }

  /** Answers every later call of `name` with the value. */
  answer(name: string, value: unknown): this {
    return this.on(name, () => value);
  }

  /**
   * Keeps `path` under an id as the host does for a file chosen in the open dialog, and serves
   * its text where the host does (/__file/{id}); another id is refused with the host's text.
   */
  serveChosenFile(path: string, text: string): this {
    const refused = "the file was not chosen in an open dialog";
    this.on("keep_chosen_file", (args) => {
      if (args.path !== path) throw refused;
      return "chosen-1";
    });
    vi.spyOn(globalThis, "fetch").mockImplementation((url) =>
      Promise.resolve(
        url === "/__file/chosen-1" ? new Response(text) : new Response(refused, { status: 404 }),
      ),
    );
    return this;
  }

  /** Makes every later call of `name` reject with the text. */
  fail(name: string, text: string): this {
    return this.on(name, hostError(text));
  }

  /** Answers SQL calls whose query contains `match` (or matches the RegExp); the newest rule wins. */
  onSql(match: string | RegExp, respond: Responder): this {
    this.sqlRules.unshift({ match, respond });
    return this;
  }

  /** Answers matching SQL calls with the value (rows for a select, [affected, id] for an execute). */
  answerSql(match: string | RegExp, value: unknown): this {
    return this.onSql(match, () => value);
  }

  failSql(match: string | RegExp, text: string): this {
    return this.onSql(match, hostError(text));
  }

  /** Holds calls of `name` until the returned release is called. */
  hold(name: string): () => void {
    const gate: Gate = { name, waiting: [], open: false };
    this.gates.push(gate);
    return () => {
      gate.open = true;
      this.gates = this.gates.filter((g) => g !== gate);
      gate.waiting.splice(0).forEach((go) => go());
    };
  }

  invoke(name: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown> {
    const call: RecordedCall = { name, args: args ?? {}, options };
    this.calls.push(call);
    const gate = this.gates.find((g) => g.name === name && !g.open);
    const ready = gate
      ? new Promise<void>((resolve) => gate.waiting.push(resolve))
      : Promise.resolve();
    return ready.then(() => this.respond(call));
  }

  private respond(call: RecordedCall): unknown {
    if (SQL_COMMANDS.has(call.name)) {
      const query = typeof call.args.query === "string" ? call.args.query : "";
      const rule = this.sqlRules.find((r) => matches(r.match, query));
      if (rule) return rule.respond(call.args, call);
    }
    const responder = this.responders.get(call.name);
    if (!responder) throw `command ${call.name} not found`;
    return responder(call.args, call);
  }

  names(): string[] {
    return this.calls.map((c) => c.name);
  }

  callsTo(name: string): RecordedCall[] {
    return this.calls.filter((c) => c.name === name);
  }

  sqlCalls(): SqlCall[] {
    return this.calls
      .filter((c) => SQL_COMMANDS.has(c.name))
      .map((c) => ({
        command: c.name === "plugin:sql|execute" ? "execute" : "select",
        db: c.args.db,
        query: String(c.args.query),
        values: c.args.values as unknown[],
      }));
  }

  /** Forgets recorded calls, keeping the rules. */
  clearCalls(): void {
    this.calls.length = 0;
  }
}

/** Installs a fresh fake as window.__BRIDGE__; remove it with uninstallFakeBridge (tests/setup.ts does after each test). */
export function installFakeBridge(): FakeBridge {
  const bridge = new FakeBridge();
  window.__BRIDGE__ = bridge;
  return bridge;
}

export function uninstallFakeBridge(): void {
  delete window.__BRIDGE__;
}

/** Lets pending promise callbacks and zero-delay timers run. */
export async function flushAsync(rounds = 5): Promise<void> {
  for (let i = 0; i < rounds; i += 1) {
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
  }
}
