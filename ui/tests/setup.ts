import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { i18n } from "../i18n";
import { uninstallFakeBridge } from "./helpers/fakeBridge";

afterEach(() => {
  cleanup();
  uninstallFakeBridge();
  // A test that switched the language leaves the next one in English, as the app starts.
  void i18n.changeLanguage("en");
});
