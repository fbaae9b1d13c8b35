import { useEffect, useState } from "react";
import { parseFlatJson, type FlatJson } from "../flatJson";
import { filterJson } from "./bodyClient";

const DEBOUNCE_MS = 250;

export interface FilterState {
  /** The selected values as a tree (an array), or null to show the whole body. */
  tree: FlatJson | null;
  error: string | null;
  running: boolean;
}

const IDLE: FilterState = { tree: null, error: null, running: false };

/** Runs a JSONPath expression over the body (text or UTF-8 bytes) in the worker once typing pauses. */
export function useJsonFilter(text: string | Uint8Array, expression: string): FilterState {
  const [state, setState] = useState<{
    text: string | Uint8Array;
    key: string;
    result: FilterState;
  }>({
    text: "",
    key: "",
    result: IDLE,
  });
  const trimmed = expression.trim();

  useEffect(() => {
    if (!trimmed) return undefined;
    let live = true;
    const timer = setTimeout(() => {
      filterJson(text, trimmed).then(
        (outcome) => {
          if (!live) return;
          // A bad expression reports its error and leaves the tree as it was.
          setState((prev) => ({
            text,
            key: trimmed,
            result: outcome.ok
              ? { tree: parseFlatJson(outcome.json), error: null, running: false }
              : {
                  tree: prev.text === text ? prev.result.tree : null,
                  error: outcome.error,
                  running: false,
                },
          }));
        },
        (error: unknown) =>
          live &&
          setState({
            text,
            key: trimmed,
            result: { tree: null, error: String(error), running: false },
          }),
      );
    }, DEBOUNCE_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [text, trimmed]);

  if (!trimmed) return IDLE;
  if (state.text !== text) return { ...IDLE, running: true };
  if (state.key !== trimmed) return { ...state.result, running: true };
  return state.result;
}
