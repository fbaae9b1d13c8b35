// The parameter table always ends with exactly one blank row while the user works in it.
import type { ParamEntry } from "../../../types/request";

export function blankRow(newId: () => string = () => crypto.randomUUID()): ParamEntry {
  return { id: newId(), request_id: "", key: "", value: "", description: "", is_active: 1 };
}

export function isBlankRow(row: ParamEntry): boolean {
  return row.key === "" && row.value === "" && !row.description;
}

/** Rows shown for a list: the list with one blank row appended unless it already ends with one. */
export function withTrailingBlank(rows: readonly ParamEntry[] | null | undefined): ParamEntry[] {
  if (!rows || rows.length === 0) return [blankRow()];
  return isBlankRow(rows[rows.length - 1]) ? [...rows] : [...rows, blankRow()];
}
