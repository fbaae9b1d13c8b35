// ESLint for the TypeScript of ui/, e2e/ and bench/ui. Style is Prettier's job: the Prettier
// config comes last and turns off every rule that would argue with it.
import js from "@eslint/js";
import path from "node:path";
import prettier from "eslint-config-prettier";
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

/** Files under `files` (tests aside) may not import from the named ui/ folders. */
function layer(files, forbidden) {
  return {
    files: [files],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: forbidden.map((folder) => ({
            group: [`**/${folder}/**`, `**/${folder}`],
            message: `ui/${files.split("/")[1]} does not depend on ui/${folder}.`,
          })),
        },
      ],
    },
  };
}

export default defineConfig(
  { ignores: ["**/node_modules/", "**/dist/", "build*/", "tools/lint/"] },
  js.configs.recommended,
  tseslint.configs.recommendedTypeChecked,
  {
    // Each file is checked with the tsconfig.json of its own folder (ui/ or e2e/).
    languageOptions: {
      parserOptions: {
        projectService: true,
        tsconfigRootDir: path.resolve(import.meta.dirname, "../.."),
      },
    },
  },
  {
    rules: {
      // The host rejects with its error text as a plain string, and the page keeps that one
      // form for its own errors, so every caller shows any error the same way.
      "@typescript-eslint/only-throw-error": "off",
      "@typescript-eslint/prefer-promise-reject-errors": "off",
      // `const { dropped: _, ...rest } = row` is how a column is left out of a copy.
      "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }],
      // React drops an event handler's return value, and the page's async handlers catch
      // their own errors; a promise passed anywhere else that expects void is still an error.
      "@typescript-eslint/no-misused-promises": [
        "error",
        { checksVoidReturn: { attributes: false } },
      ],
    },
  },
  {
    files: ["ui/**/*.{ts,tsx}"],
    extends: [reactHooks.configs.flat["recommended-latest"]],
    languageOptions: { globals: globals.browser },
    rules: {
      // Effects here start loading from the host and mark the state "loading" as they start;
      // the rule flags that and offers nothing cheaper.
      "react-hooks/set-state-in-effect": "off",
      // Reports only where the React Compiler would skip a component; the build does not use it.
      "react-hooks/preserve-manual-memoization": "off",
    },
  },
  // The UI's layers point one way: components use services and stores, services use stores,
  // stores hold state of the shared types, and ui/types depends on nothing of the page.
  layer("ui/types/**", ["services", "stores", "components"]),
  // The catalogue and its formatters serve every layer and use none.
  layer("ui/i18n/**", ["services", "stores", "components"]),
  layer("ui/stores/**", ["services", "components"]),
  layer("ui/services/**", ["components"]),
  {
    files: ["**/*.test.{ts,tsx}", "ui/tests/**"],
    rules: {
      // `await act(async () => ...)` with no await inside is how a test lets pending
      // promises and effects settle; fakes of async host calls are async without awaiting.
      "@typescript-eslint/require-await": "off",
      "@typescript-eslint/no-floating-promises": [
        "error",
        // React's act() with a synchronous callback finishes before it returns.
        {
          allowForKnownSafeCalls: [
            { from: "package", name: "act", package: "@testing-library/react" },
            { from: "package", name: "act", package: "react" },
          ],
        },
      ],
    },
  },
  {
    files: ["e2e/**/*.ts", "ui/*.config.ts"],
    languageOptions: { globals: globals.node },
  },
  {
    // Node scripts whose callbacks also run inside the page (page.evaluate).
    files: ["bench/**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ["**/*.{js,mjs,cjs}"],
    extends: [tseslint.configs.disableTypeChecked],
  },
  prettier,
);
