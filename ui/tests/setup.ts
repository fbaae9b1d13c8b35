import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { i18n } from "../i18n";
import { clearSecrets } from "../services/secrets/clearSecrets";
import { keyring } from "../services/secrets/keyring";
import { uninstallFakeBridge } from "./helpers/fakeBridge";

afterEach(() => {
  cleanup();
  uninstallFakeBridge();
  // A test that switched the language leaves the next one in English, as the app starts.
  void i18n.changeLanguage("en");
  // Each test's bridge says afresh whether a keyring is there.
  keyring.reset();
  clearSecrets.reset();
});
