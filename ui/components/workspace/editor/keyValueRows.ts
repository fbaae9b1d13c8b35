// Row editing shared by the key/value tables (parameters, headers, form fields).

/** An input that looks like a plain table cell until it is focused. */
export const cellInput =
  "w-full rounded border border-transparent bg-transparent px-2 py-1 text-sm text-gray-900 outline-none focus:border-gray-300 dark:text-gray-100 dark:focus:border-gray-600";

export function patchRow<T extends { id: string }>(
  rows: readonly T[],
  id: string,
  change: Partial<T>,
): T[] {
  return rows.map((r) => (r.id === id ? { ...r, ...change } : r));
}

export function dropRow<T extends { id: string }>(rows: readonly T[], id: string): T[] {
  return rows.filter((r) => r.id !== id);
}
