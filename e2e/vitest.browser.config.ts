import { defineConfig } from "vitest/config";

// Browser journeys: the real UI on the real core through tessarin-headless, in Debian's Chromium.
export default defineConfig({
  test: {
    include: ["browser/**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    // A poll waits on a condition; one second (vitest's default) is too short for a save or a
    // send on a loaded machine or against the sanitizer build.
    expect: { poll: { timeout: 15_000 } },
  },
});
