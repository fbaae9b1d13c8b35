import type { RequestRecord } from "../../../types/request";

/** Requests whose name, method or URL holds the filter text, ignoring case; "" lets all through. */
export function filterRequests(
  requests: readonly RequestRecord[],
  filter: string,
): readonly RequestRecord[] {
  if (filter === "") return requests;
  const needle = filter.toLowerCase();
  return requests.filter((r) =>
    [r.name, r.method, r.url].some((field) => (field ?? "").toLowerCase().includes(needle)),
  );
}
