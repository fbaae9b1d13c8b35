// The workspace's code, fetched on first use; one load shared by every caller.
let loading: Promise<{ default: typeof import("./ProjectView").ProjectView }> | undefined;

export function loadProjectView() {
  loading ??= import("./ProjectView").then((module) => ({ default: module.ProjectView }));
  return loading;
}
