// Messages between the page and the body worker.
import type { FilterOutcome, LoadedBody } from "./bodyJobs";

/** When each step of a load ended, in ms since the epoch (the two sides' clocks differ). */
export interface LoadSteps {
  start: number;
  fetched: number;
  parsed: number;
}

export type WorkerRequest =
  | { seq: number; type: "load"; url: string; language: string }
  | {
      seq: number;
      type: "filter";
      source: string | Uint8Array;
      expression: string;
      language: string;
    };

export type WorkerReply =
  | { seq: number; type: "load"; loaded: LoadedBody; steps: LoadSteps }
  | { seq: number; type: "filter"; outcome: FilterOutcome }
  | { seq: number; type: "error"; error: string };
