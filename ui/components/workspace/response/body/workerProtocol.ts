// Messages between the page and the body worker.
import type { FilterOutcome, PostedText } from "./bodyJobs";

export type WorkerRequest =
  | { seq: number; type: "load"; url: string; language: string }
  | { seq: number; type: "filter"; text: string; expression: string; language: string };

export type WorkerReply =
  | { seq: number; type: "load"; loaded: PostedText }
  | { seq: number; type: "filter"; outcome: FilterOutcome }
  | { seq: number; type: "error"; error: string };
