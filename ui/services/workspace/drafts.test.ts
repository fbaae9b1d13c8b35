import { describe, expect, it } from "vitest";
import { makeRequest } from "../../tests/helpers/requestState";
import { draftOf, withDraft } from "./drafts";

describe("drafts", () => {
  const saved = makeRequest({ id: "r1", name: "Saved name", collection_id: "f1" });

  it("keeps the editable fields and leaves identity, place, name and run state out", () => {
    const edited = {
      ...saved,
      url: "http://127.0.0.1:9/edited",
      is_dirty: true,
      response: { status: 200, status_text: "OK", headers: {}, body: "x", time_ms: 1 },
    };
    expect(JSON.parse(draftOf(edited))).toEqual({
      method: "GET",
      url: "http://127.0.0.1:9/edited",
      body_type: "none",
      body: null,
      params: [],
    });
  });

  const row = { id: "q1", key: "a", value: "1", description: "", is_active: 1 };

  it.each([
    [
      "puts a draft over the saved record, dirty",
      '{"url":"u2","body":"b"}',
      { url: "u2", body: "b", is_dirty: true },
    ],
    [
      "never moves, renames or re-identifies the record",
      '{"id":"x","name":"n","collection_id":null,"project_id":"p9"}',
      { id: "r1", name: "Saved name", collection_id: "f1", project_id: "p1", is_dirty: true },
    ],
    [
      "drops values that are not plain, and query rows that are not rows",
      JSON.stringify({ url: { a: 1 }, params: ["x", row] }),
      { url: saved.url, params: [row], is_dirty: true },
    ],
  ])("%s", (_, data, expected) => {
    expect(withDraft(saved, data)).toMatchObject(expected);
  });

  it.each(["not json", "[1]", "null", '"text"'])("ignores the stored text %j", (data) => {
    expect(withDraft(saved, data)).toBe(saved);
  });

  it("round-trips an edited record", () => {
    const edited = { ...saved, url: "u", body: "{}", body_type: "json", is_dirty: true };
    expect(withDraft(saved, draftOf(edited))).toEqual(edited);
  });
});
