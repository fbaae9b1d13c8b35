// Every host command the page calls, with its arguments' type and a guard for its answer:
// an answer of another shape becomes a clear error here and never reaches a store.
import * as v from "valibot";
import type { HttpResponse } from "../types/request";
import { invokeCommand } from "./invokeCommand";
import { coreT } from "../i18n/core";
import { firstFaultText } from "./firstFaultText";

export type SqlValue = string | number | boolean | null;
export type SqlRow = Record<string, unknown>;

// Loose objects: members a newer host appends pass through unchecked.
const numbers = <K extends string>(keys: readonly K[]) =>
  v.looseObject(
    Object.fromEntries(keys.map((k) => [k, v.number()])) as Record<K, v.NumberSchema<undefined>>,
  );

const httpResponse = v.looseObject({
  status: v.number(),
  status_text: v.string(),
  headers: v.record(v.string(), v.string()),
  body: v.string(),
  time_ms: v.number(),
  // Appended by later hosts; absent from older saved records.
  header_list: v.optional(v.array(v.tuple([v.string(), v.string()]))),
  timings: v.optional(
    numbers(["redirect", "dns", "connect", "tls", "send", "wait", "download", "total"]),
  ),
  sizes: v.optional(numbers(["headers", "body", "decoded"])),
  http_version: v.optional(v.string()),
  remote_address: v.optional(v.string()),
  redirects: v.optional(v.array(v.looseObject({ status: v.number(), url: v.string() }))),
  content_encoding: v.optional(v.nullable(v.string())),
  body_decoded: v.optional(v.boolean()),
  body_id: v.optional(v.nullable(v.string())),
  body_binary: v.optional(v.nullable(v.boolean())),
}) satisfies v.GenericSchema<unknown, HttpResponse>;

const answers = {
  "plugin:sql|load": v.string(),
  "plugin:sql|execute": v.tuple([v.number(), v.number()]),
  // The name of a batch whose parts the import worker sends to the private origin.
  "plugin:sql|open_batch": v.pipe(v.string(), v.minLength(1)),
  // Parts staged, or the rows a committed batch changed.
  "plugin:sql|execute_batch": v.number(),
  "plugin:sql|select": v.array(v.record(v.string(), v.unknown())),
  "plugin:sql|close": v.unknown(),
  make_http_request: httpResponse,
  release_response: v.unknown(),
  // As "plugin:sql|execute" answers: rows changed and the last row id.
  store_history_body: v.tuple([v.number(), v.number()]),
  // The number of bytes written.
  save_response: v.number(),
  close_splashscreen: v.unknown(),
  cancel_http_request: v.unknown(),
  // The chosen path, or null when the dialog was cancelled.
  open_file_dialog: v.nullable(v.pipe(v.string(), v.minLength(1))),
  // The chosen folder, or null when the dialog was cancelled.
  choose_folder: v.nullable(v.pipe(v.string(), v.minLength(1))),
  // The text of a file chosen in an open dialog.
  read_text_file: v.string(),
  // The id under which a worker fetches the bytes of a file chosen in an open dialog.
  keep_chosen_file: v.pipe(v.string(), v.minLength(1)),
  // The number of bytes written to a file chosen in a save dialog.
  write_text_file: v.number(),
  // The text files below a folder chosen in a folder dialog, and those left out with the reason.
  read_folder_files: v.looseObject({
    files: v.array(v.object({ path: v.string(), text: v.string() })),
    skipped: v.array(v.object({ path: v.string(), reason: v.string() })),
  }),
  // What a write into a folder chosen in a folder dialog changed.
  write_folder_files: v.looseObject({
    written: v.array(v.string()),
    removed: v.array(v.string()),
    unchanged: v.number(),
  }),
  secret_status: v.looseObject({ available: v.boolean(), unlocked: v.boolean() }),
  store_secret: v.unknown(),
  lookup_secrets: v.array(
    v.looseObject({
      project: v.string(),
      scope: v.string(),
      owner: v.string(),
      name: v.string(),
      value: v.string(),
    }),
  ),
  // How many keyring items went.
  delete_secrets: v.number(),
} satisfies Record<string, v.GenericSchema>;

export interface HostArgs {
  "plugin:sql|load": { db: string };
  "plugin:sql|execute": { db: string; query: string; values: SqlValue[] };
  "plugin:sql|open_batch": { db: string };
  // `part` is staged in `batch`; `commit` writes the staged parts; neither drops them.
  "plugin:sql|execute_batch": { db: string; batch: string; part?: string; commit?: boolean };
  "plugin:sql|select": { db: string; query: string; values: SqlValue[] };
  "plugin:sql|close": { db?: string };
  make_http_request: {
    method: string;
    url: string;
    headers: Record<string, string>;
    body: string | null;
    keep_body?: boolean;
    // Optional members a host of this version reads (see services/requestParts/assemble.ts).
    header_list?: [string, string][];
    body_file?: string;
    multipart?: Array<{ name: string; value: string } | { name: string; file: string }>;
    options?: {
      timeout_ms: number;
      follow_redirects: boolean;
      max_redirects: number;
      verify_tls: boolean;
      request_id: string;
      max_response_bytes?: number;
    };
  };
  release_response: { id: string };
  // The head of kept body `body_id`, `secrets` masked, cut at `limit` bytes, into record `id`.
  store_history_body: {
    db: string;
    id: string;
    body_id: string;
    limit: number;
    secrets: readonly string[];
    mask: string;
  };
  save_response: { id: string; path: string };
  close_splashscreen: Record<string, never>;
  cancel_http_request: { request_id: string };
  open_file_dialog: {
    kind: "open" | "save";
    title?: string | null;
    suggested_name?: string | null;
  };
  read_text_file: { path: string };
  keep_chosen_file: { path: string };
  write_text_file: { path: string; text: string };
  choose_folder: { title?: string | null; start_folder?: string | null };
  read_folder_files: { path: string; suffix?: string };
  write_folder_files: { path: string; files: { path: string; text: string }[] };
  secret_status: Record<string, never>;
  store_secret: { project: string; scope: string; owner: string; name: string; value: string };
  lookup_secrets: { project: string; scope?: string; owner?: string; name?: string };
  delete_secrets: { project: string; scope?: string; owner?: string; name?: string };
}

export type HostCommand = keyof typeof answers;
export type HostAnswer<K extends HostCommand> = v.InferOutput<(typeof answers)[K]>;

/** The error text for an answer that fails its guard, naming the command and the first fault. */
export function malformedAnswerText(
  command: string,
  issues: readonly v.BaseIssue<unknown>[],
): string {
  return coreT("errors.hostAnswer", { command, fault: firstFaultText(issues) });
}

/** Checks a value against a guard; a mismatch rejects with the host's form of error, plain text. */
export function checkAnswer<S extends v.GenericSchema>(
  command: string,
  schema: S,
  value: unknown,
): v.InferOutput<S> {
  const result = v.safeParse(schema, value);
  if (result.success) return result.output;
  throw malformedAnswerText(command, result.issues);
}

/** Calls a host command and gives its answer once it passes the command's guard. */
export async function callHost<K extends HostCommand>(
  command: K,
  args: HostArgs[K],
): Promise<HostAnswer<K>> {
  const answer = await invokeCommand(command, args);
  return checkAnswer(command, answers[command], answer);
}
