// One Web Worker made on first use, with each request matched to its reply by number. Where no
// worker can be made (tests without one), send answers null and the caller does the job itself.

interface Numbered {
  seq: number;
}

type Pending<Reply> = {
  resolve: (reply: Reply) => void;
  reject: (error: Error) => void;
  update?: (reply: Reply) => void;
};

export class WorkerChannel<Request extends Numbered, Reply extends Numbered> {
  private worker: Worker | null | undefined;
  private nextSeq = 1;
  private readonly pending = new Map<number, Pending<Reply>>();

  /**
   * `make` creates the worker (written where the worker's file is, so the bundler finds it);
   * `failure` gives the error every waiting request gets when the worker fails; `interim` tells
   * a message that reports progress from the final reply.
   */
  constructor(
    private readonly make: () => Worker,
    private readonly failure: () => string,
    private readonly interim: (reply: Reply) => boolean = () => false,
  ) {}

  /**
   * Posts the request built for the next number, or null when there is no worker. `update`
   * hears the interim messages before the reply.
   */
  send(
    build: (seq: number) => Request,
    transfer: Transferable[] = [],
    update?: (reply: Reply) => void,
  ): Promise<Reply> | null {
    const worker = this.get();
    if (!worker) return null;
    const request = build(this.nextSeq++);
    return new Promise((resolve, reject) => {
      this.pending.set(request.seq, { resolve, reject, update });
      worker.postMessage(request, transfer);
    });
  }

  /** Makes the worker now, so that its script has loaded by the time the first job comes. */
  start(): void {
    this.get();
  }

  private get(): Worker | null {
    if (this.worker !== undefined) return this.worker;
    try {
      this.worker = typeof Worker === "undefined" ? null : this.make();
    } catch {
      this.worker = null;
    }
    const worker = this.worker;
    if (worker) {
      worker.onmessage = (event: MessageEvent<Reply>) => {
        const waiting = this.pending.get(event.data.seq);
        if (this.interim(event.data)) return waiting?.update?.(event.data);
        this.pending.delete(event.data.seq);
        waiting?.resolve(event.data);
      };
      worker.onerror = () => {
        // A worker that cannot start: everything waiting fails, later jobs run in the page.
        for (const waiting of this.pending.values()) waiting.reject(new Error(this.failure()));
        this.pending.clear();
        worker.terminate();
        this.worker = null;
      };
    }
    return worker;
  }
}
