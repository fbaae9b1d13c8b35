import { describe, expect, it } from "vitest";
import { saveFailureText } from "./saveFailure";

describe("saveFailureText", () => {
  it.each([
    ["error returned from database: (code: 13) database or disk is full", "the disk is full"],
    [
      "error returned from database: (code: 8) attempt to write a readonly database",
      "cannot be written",
    ],
    [
      "error returned from database: (code: 1032) attempt to write a readonly database",
      "cannot be written",
    ],
    ["error returned from database: (code: 778) disk I/O error", "the disk reported an error"],
    ["error returned from database: (code: 5) database is locked", "Could not save the request."],
    ["no code at all", "Could not save the request."],
    ["the keyring is locked", "Could not save: the keyring is locked. The secret was not written"],
    [undefined, "Could not save the request."],
  ])("%s", (error, words) => {
    expect(saveFailureText(error)).toContain(words);
  });
});
