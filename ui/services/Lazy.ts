/**
 * A value made on first use by an async maker. Callers that arrive while it is being made
 * share that one attempt; a failed attempt is forgotten, so the next call tries again.
 */
export class Lazy<T> {
  private made: { value: T } | null = null;
  private pending: Promise<T> | null = null;

  constructor(private readonly make: () => Promise<T>) {}

  get(): Promise<T> {
    if (this.made) return Promise.resolve(this.made.value);
    if (this.pending) return this.pending;
    const pending = this.make().then(
      (value) => {
        // An attempt that a reset() left behind installs nothing.
        if (this.pending === pending) {
          this.made = { value };
          this.pending = null;
        }
        return value;
      },
      (error: unknown) => {
        if (this.pending === pending) this.pending = null;
        throw error;
      },
    );
    this.pending = pending;
    return pending;
  }

  /** Forgets the value and any attempt under way; the next get() makes it anew. */
  reset(): void {
    this.made = null;
    this.pending = null;
  }
}
