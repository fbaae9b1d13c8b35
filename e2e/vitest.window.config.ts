import { defineConfig } from "vitest/config";

// Window tests: the real tessarin under Xvfb with openbox, and through WebKitWebDriver.
export default defineConfig({
  test: {
    include: ["window/**/*.test.ts"],
    testTimeout: 120_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
