import { useEffect, useState } from "react";
import { findAllSliced, type FindOptions } from "./findMatches";

/** Quiet time after the last keystroke before a search starts. */
export const FIND_DEBOUNCE_MS = 120;

export interface FindState {
  offsets: number[];
  searching: boolean;
}

const NOTHING: FindState = { offsets: [], searching: false };

/** Match offsets of `query` in `text` (or UTF-8 bytes), searched in slices after typing pauses. */
export function useFind(text: string | Uint8Array, query: string, options: FindOptions): FindState {
  const [state, setState] = useState<{ key: string; found: FindState }>({
    key: "",
    found: NOTHING,
  });
  const key = `${options.caseSensitive}|${options.wholeWord}|${query}`;
  const { caseSensitive, wholeWord } = options;

  useEffect(() => {
    if (!query) return undefined;
    const abort = new AbortController();
    setState((prev) => ({ key, found: { offsets: prev.found.offsets, searching: true } }));
    const timer = setTimeout(() => {
      findAllSliced(text, query, { caseSensitive, wholeWord }, abort.signal, (offsets) =>
        setState({ key, found: { offsets, searching: false } }),
      );
    }, FIND_DEBOUNCE_MS);
    return () => {
      clearTimeout(timer);
      abort.abort();
    };
  }, [text, query, caseSensitive, wholeWord, key]);

  if (!query) return NOTHING;
  return state.key === key ? state.found : { offsets: [], searching: true };
}
