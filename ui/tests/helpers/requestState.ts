import { initialRequestState, useRequestStore } from "../../stores/RequestStore";
import type { RequestRecord } from "../../types/request";

export function resetRequestState(): void {
  useRequestStore.setState(initialRequestState);
}

export function makeRequest(overrides: Partial<RequestRecord> = {}): RequestRecord {
  return {
    id: "r1",
    project_id: "p1",
    collection_id: null,
    name: "Get users",
    method: "GET",
    url: "http://127.0.0.1:1/users",
    body_type: "none",
    body: null,
    params: [],
    ...overrides,
  };
}

export function storedRequest(projectId = "p1", id = "r1"): RequestRecord | undefined {
  return useRequestStore.getState().requestsByProject[projectId]?.find((r) => r.id === id);
}

/** A request as the database answers it: the parameter rows as one JSON text. */
export function requestRow(overrides: Partial<RequestRecord> = {}): Record<string, unknown> {
  const record = makeRequest(overrides);
  return { ...record, params: JSON.stringify(record.params ?? []) };
}
