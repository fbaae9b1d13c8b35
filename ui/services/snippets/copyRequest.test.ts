import { afterEach, describe, expect, it } from "vitest";
import { initialEnvironmentState, useEnvironmentStore } from "../../stores/EnvironmentStore";
import type { RequestRecord } from "../../types/request";
import { toCurl } from "../curl/toCurl";
import { requestAsText } from "./copyRequest";
import { snippetTargets } from "./targets";

const request: RequestRecord = {
  id: "r1",
  project_id: "p1",
  collection_id: null,
  name: "Env",
  method: "POST",
  url: "http://{{host}}/items",
  params: [{ id: "q", key: "k", value: "{{host}}", is_active: 1 }],
  headers: JSON.stringify([{ id: "h", key: "X-Key", value: "{{apiKey}}", is_active: 1 }]),
  auth_type: "bearer",
  auth_data: JSON.stringify({ token: "{{token}}" }),
  body_type: "json",
  body: '{"who": "{{user}}", "missing": "{{nothing}}"}',
};

afterEach(() => useEnvironmentStore.setState(initialEnvironmentState));

describe("copies use the chosen environment but never a secret", () => {
  it.each([
    ["cURL", toCurl] as const,
    ...snippetTargets.map((t) => [t.label, t.generate] as const),
  ])("%s", (_label, generate) => {
    useEnvironmentStore.getState().setEnvironments("p1", [
      {
        id: "e1",
        project_id: "p1",
        name: "Local",
        variables: [
          { name: "host", value: "127.0.0.1:8080", enabled: true, secret: false },
          { name: "user", value: "ada", enabled: true, secret: false },
          { name: "token", value: "s3cret-token", enabled: true, secret: true },
          { name: "apiKey", value: "s3cret-key", enabled: true, secret: true },
        ],
      },
    ]);
    useEnvironmentStore.getState().setSelected("p1", "e1");
    const text = requestAsText(request, generate);
    expect(typeof text).toBe("string");
    expect(text).toContain("http://127.0.0.1:8080/items?k=127.0.0.1%3A8080");
    expect(text).toContain("ada");
    expect(text).toContain("Bearer {{token}}");
    expect(text).toContain("{{apiKey}}");
    expect(text).toContain("{{nothing}}");
    expect(text).not.toMatch(/s3cret/);
  });

  it("Basic credentials with a secret keep the placeholder readable", () => {
    useEnvironmentStore.getState().setEnvironments("p1", [
      {
        id: "e1",
        project_id: "p1",
        name: "Local",
        variables: [{ name: "pw", value: "s3cret", enabled: true, secret: true }],
      },
    ]);
    useEnvironmentStore.getState().setSelected("p1", "e1");
    const basic = {
      ...request,
      auth_type: "basic",
      auth_data: JSON.stringify({ username: "ada", password: "{{pw}}" }),
    };
    for (const generate of [toCurl, ...snippetTargets.map((t) => t.generate)]) {
      const text = requestAsText(basic, generate) as string;
      expect(text).toContain("ada");
      expect(text).toContain("{{pw}}");
      expect(text).not.toMatch(/s3cret|Authorization: Basic/);
    }
  });

  it("a request without a URL cannot be copied", () => {
    expect(requestAsText({ ...request, url: "" }, toCurl)).toEqual({
      error: "The request has no URL",
    });
  });
});
