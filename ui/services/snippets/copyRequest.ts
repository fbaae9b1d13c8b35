// The text "Copy as cURL" and "Copy as code" put on the clipboard: the request in its current
// state (unsaved edits included), with the chosen environment's values except secrets, which
// stay as {{name}}.
import { prepareOutgoing, partsOf, valuesOf } from "../requestParts/outgoing";
import { optionDefaults } from "../requestParts/options";
import type { HttpRequestArgs } from "../requestParts/assemble";
import type { BasicCredentials } from "./common";
import { selectedEnvironment } from "../../stores/EnvironmentStore";
import { useSettingsStore } from "../../stores/SettingsStore";
import type { RequestRecord } from "../../types/request";
import { coreT } from "../../i18n/core";

export type Generator = (
  args: HttpRequestArgs,
  basic?: BasicCredentials,
) => string | { error: string };

export function requestAsText(
  request: RequestRecord,
  generate: Generator,
): string | { error: string } {
  if (!request.url) return { error: coreT("errors.noUrl") };
  const settings = useSettingsStore.getState().settings;
  const variables = selectedEnvironment(request.project_id)?.variables ?? [];
  const outgoing = prepareOutgoing(
    partsOf(request),
    optionDefaults(settings),
    valuesOf(variables, false),
    "copy",
  );
  if ("error" in outgoing) return outgoing;
  return generate(outgoing.args, outgoing.basic);
}
