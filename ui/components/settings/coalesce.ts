// Writes of a value that changes faster than it can be stored: one write at a time, and
// while one is under way only the newest value waits; the last value given is the one stored.

export interface Coalesced<T> {
  push(value: T): void;
  /** Settles once nothing is waiting or being written. */
  idle(): Promise<void>;
}

export function coalesce<T>(
  write: (value: T) => Promise<void>,
  onSettled?: (value: T) => void,
): Coalesced<T> {
  let waiting: { value: T } | null = null;
  let running: Promise<void> | null = null;

  const run = async () => {
    while (waiting) {
      const { value } = waiting;
      waiting = null;
      try {
        await write(value);
      } catch {
        // The writer reports its own failures; the next value is still written.
        continue;
      }
      if (!waiting) onSettled?.(value);
    }
    running = null;
  };

  return {
    push(value) {
      waiting = { value };
      running ??= run();
    },
    idle: () => running ?? Promise.resolve(),
  };
}
