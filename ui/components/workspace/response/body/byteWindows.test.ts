import { describe, expect, it } from "vitest";
import type { HttpResponse } from "../../../../types/request";
import { keepNear, KEPT_WINDOWS, memorySource, WINDOW_BYTES, windowsFor } from "./byteWindows";
import { hexRow } from "./hexRows";
import { bytesFirstKind } from "./viewModes";

describe("reading a body a window at a time", () => {
  it.each<[number, number, number[]]>([
    [0, 0, []],
    [0, 1, [0]],
    [0, WINDOW_BYTES, [0]],
    [WINDOW_BYTES - 16, WINDOW_BYTES + 16, [0, 1]],
    [3 * WINDOW_BYTES, 5 * WINDOW_BYTES + 1, [3, 4, 5]],
  ])("bytes %i to %i lie in windows %j", (start, end, windows) => {
    expect(windowsFor(start, end)).toEqual(windows);
  });

  it("keeps the windows nearest the last one read", () => {
    let kept = new Map<number, Uint8Array>();
    for (let i = 0; i < KEPT_WINDOWS + 3; i++) kept = keepNear(kept, i * 10, new Uint8Array([i]));
    const last = (KEPT_WINDOWS + 2) * 10;
    expect(kept.size).toBe(KEPT_WINDOWS);
    expect(kept.has(last)).toBe(true);
    expect(kept.has(0)).toBe(false);
    expect(keepNear(kept, 5, new Uint8Array()).has(0)).toBe(false);
  });

  it("draws a row's offset from where its window starts", async () => {
    const bytes = Uint8Array.from({ length: WINDOW_BYTES + 20 }, (_, i) => i % 256);
    const second = await memorySource(bytes).read(1);
    expect(second.length).toBe(20);
    expect(hexRow(second, 1, WINDOW_BYTES)).toEqual({
      offset: "00010010",
      hex: "10 11 12 13",
      ascii: "....",
    });
  });
});

describe("a kept body the host found not to be text", () => {
  const kept = (type: string, binary: boolean | undefined, body = ""): HttpResponse => ({
    status: 200,
    status_text: "OK",
    headers: { "content-type": type },
    body,
    time_ms: 1,
    sizes: { headers: 10, body: 5_000_000, decoded: 5_000_000 },
    body_id: "abc",
    body_binary: binary,
  });
  it.each<[HttpResponse, string | null]>([
    [kept("application/octet-stream", true), "binary"],
    [kept("text/plain; charset=utf-8", true), "binary"],
    [kept("", true), "binary"],
    [kept("image/png", true), "image"],
    // The text decides for a type that claims a text format, and for a host that did not say.
    [kept("application/json", true), null],
    [kept("application/problem+json", true), null],
    [kept("text/html", true), null],
    [kept("application/atom+xml", true), null],
    [kept("application/octet-stream", false), null],
    [kept("application/octet-stream", undefined), null],
    // In the record already: nothing to fetch.
    [kept("application/octet-stream", true, "\uFFFD"), null],
  ])("%#: %s", (response, kind) => {
    expect(bytesFirstKind(response)).toBe(kind);
  });
});
