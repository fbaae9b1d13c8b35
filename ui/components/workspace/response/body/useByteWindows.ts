import { useEffect, useRef, useState } from "react";
import { keepNear, windowsFor, type ByteSource } from "./byteWindows";

export interface ByteWindows {
  /** The windows read so far that are still kept, by index. */
  windows: ReadonlyMap<number, Uint8Array>;
  error: string | null;
}

const NONE: ByteWindows = { windows: new Map(), error: null };

/** Reads the windows that hold bytes `start` to `end` of `source`, each once while kept. */
export function useByteWindows(source: ByteSource, start: number, end: number): ByteWindows {
  const [state, setState] = useState<{ source: ByteSource; read: ByteWindows }>({
    source,
    read: NONE,
  });
  const asked = useRef<{ source: ByteSource; pending: Set<number> }>({
    source,
    pending: new Set(),
  });
  const wanted = windowsFor(start, Math.min(end, source.length));
  const current = state.source === source ? state.read : NONE;
  const missing = wanted.filter((index) => !current.windows.has(index)).join(",");

  useEffect(() => {
    if (asked.current.source !== source) asked.current = { source, pending: new Set() };
    const { pending } = asked.current;
    for (const index of missing ? missing.split(",").map(Number) : []) {
      if (pending.has(index)) continue;
      pending.add(index);
      source.read(index).then(
        (bytes) => {
          pending.delete(index);
          setState((prev) => ({
            source,
            read: {
              windows: keepNear(
                prev.source === source ? prev.read.windows : new Map(),
                index,
                bytes,
              ),
              error: null,
            },
          }));
        },
        (error: unknown) => {
          pending.delete(index);
          setState((prev) => ({
            source,
            read: {
              windows: prev.source === source ? prev.read.windows : new Map(),
              error: error instanceof Error ? error.message : String(error),
            },
          }));
        },
      );
    }
  }, [source, missing]);

  return current;
}
