import { defineConfig } from "vitest/config";

// Benchmarks that drive the UI (`make bench` runs them): figures are printed, never asserted.
export default defineConfig({
  test: {
    include: ["bench/**/*.test.ts"],
    testTimeout: 900_000,
    hookTimeout: 300_000,
    fileParallelism: false,
    silent: false,
  },
});
