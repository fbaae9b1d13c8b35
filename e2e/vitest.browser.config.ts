import { defineConfig } from "vitest/config";

// Browser journeys: the real UI on the real core through tessarin-headless, in Debian's Chromium.
export default defineConfig({
  test: {
    include: ["browser/**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
