import { useMemo } from "react";
import { parseFlatJson, type FlatJson } from "./flatJson";
import { JsonTreeView } from "./JsonTreeView";
import { TextBodyView } from "./TextBodyView";

export interface ResponseBodyViewProps {
  data: string;
  /** The body already parsed by the caller; parsed here when not given. */
  tree?: FlatJson | null;
}

/** A JSON body as its tree, anything else as plain text (never as markup). */
export function ResponseBodyView({ data, tree }: ResponseBodyViewProps) {
  const parsed = useMemo(() => (tree !== undefined ? tree : parseFlatJson(data)), [data, tree]);
  return parsed ? <JsonTreeView tree={parsed} /> : <TextBodyView data={data} />;
}
