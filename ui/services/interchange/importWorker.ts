// Runs off the page's main thread: reading, recognising and converting an imported file, so a
// large API description never freezes the window.
import { convertText } from "./formats/convert";
import type { ImportReply, ImportRequest } from "./importProtocol";
import { coreT, setCoreLanguage } from "../../i18n/core";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImportRequest>) => void) | null;
  postMessage(message: ImportReply): void;
};

scope.onmessage = (event) => {
  const { seq, text, fileName, language } = event.data;
  setCoreLanguage(language);
  convertText(text, fileName).then(
    (conversion) => scope.postMessage({ seq, conversion }),
    (error: unknown) =>
      scope.postMessage({
        seq,
        conversion: {
          error: coreT("imports.unreadable", {
            error: error instanceof Error ? error.message : String(error),
          }),
        },
      }),
  );
};
