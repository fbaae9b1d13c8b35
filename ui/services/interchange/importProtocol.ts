// Messages between the page and the import worker.
import type { Conversion } from "./formats/convert";

/** `language`: the interface language, for the texts of the summary. */
export type ImportRequest = { seq: number; text: string; fileName: string; language?: string };
export type ImportReply = { seq: number; conversion: Conversion };
