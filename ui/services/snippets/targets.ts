// The languages "Copy as code" offers, in menu order.
import type { SnippetTarget } from "./common";
import { fetchTarget } from "./fetchSnippet";
import { goTarget } from "./goSnippet";
import { httpieTarget } from "./httpieSnippet";
import { pythonTarget } from "./pythonSnippet";

export const snippetTargets: readonly SnippetTarget[] = [
  fetchTarget,
  pythonTarget,
  goTarget,
  httpieTarget,
];
