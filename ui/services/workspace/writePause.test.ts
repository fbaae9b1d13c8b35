import { describe, expect, it } from "vitest";
import { pauseFor } from "./writePause";

describe("the pause before working on a whole text", () => {
  it.each([
    // chars, least, pause
    [0, 400, 400],
    [64 * 1024, 400, 400],
    [400_000, 400, 400],
    [1024 * 1024, 400, 1049],
    [2 * 1024 * 1024, 300, 2097],
  ])("%i characters, at least %i ms: %i ms", (chars, least, pause) => {
    expect(pauseFor(chars, least)).toBe(pause);
  });
});
