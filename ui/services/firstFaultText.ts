import * as v from "valibot";

/** A guard's first fault as "path: message", or the message alone when it concerns the whole value. */
export function firstFaultText(issues: readonly v.BaseIssue<unknown>[]): string {
  const issue = issues[0];
  const path = v.getDotPath(issue);
  return `${path ? `${path}: ` : ""}${issue.message}`;
}
