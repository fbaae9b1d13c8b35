// The app's database as the journeys check it: through the host's own SQL commands.
import type { Headless } from "./headless.ts";

export type Row = Record<string, unknown>;

/** The rows of a query (or, with "execute", runs a statement) on the app's database. */
export async function sql(
  headless: Headless,
  query: string,
  values: unknown[] = [],
  command: "select" | "execute" = "select",
): Promise<Row[]> {
  const reply = await headless.call(`plugin:sql|${command}`, {
    db: "sqlite:tessarin.db",
    query,
    values,
  });
  if (!reply.ok) throw new Error(String(reply.error));
  return reply.value as Row[];
}

/** Every stored setting as its text, by key. */
export async function storedSettings(headless: Headless): Promise<Record<string, string>> {
  const rows = await sql(headless, "SELECT key, value FROM settings");
  return Object.fromEntries(rows.map((r) => [String(r.key), String(r.value)]));
}
