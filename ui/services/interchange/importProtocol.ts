// Messages between the page and the import worker.
import type { Conversion } from "./formats/convert";

export type ImportRequest = { seq: number; text: string; fileName: string };
export type ImportReply = { seq: number; conversion: Conversion };
