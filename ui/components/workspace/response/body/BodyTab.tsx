import { useCallback, useMemo, useState } from "react";
import { Download } from "lucide-react";
import type { HttpResponse } from "../../../../types/request";
import { formatJson } from "../formatJson";
import { JsonTreeView } from "../JsonTreeView";
import { TextBodyView } from "../TextBodyView";
import { rowAtOffset } from "../treePaths";
import { FindBar } from "./FindBar";
import type { FindOptions } from "./findMatches";
import { HexView } from "./HexView";
import { HtmlPreview } from "./HtmlPreview";
import { humanSize } from "./humanSize";
import { ImagePreview } from "./ImagePreview";
import { prettyMarkup } from "./prettyMarkup";
import { useFind } from "./useFind";
import { useJsonFilter } from "./useJsonFilter";
import { responseBytes } from "./byteWindows";
import { bodyLength, useRawBytes, useResponseBody, type BodyState } from "./useResponseBody";
import { ViewChooser } from "./ViewChooser";
import {
  bodyKind,
  bytesFirstKind,
  MAX_TEXT_OF_BYTES,
  mediaType,
  rememberView,
  rememberedView,
  viewsFor,
  type ViewMode,
} from "./viewModes";
import { t, useTranslation } from "../../../../i18n";

/** Bodies larger than this are not laid out again for "Pretty". */
export const MAX_PRETTY_CHARS = 10 * 1024 * 1024;

export interface BodyTabProps {
  response: HttpResponse;
  body: BodyState;
  findOpen: boolean;
  onCloseFind: () => void;
  onCopy: (text: string, what: string) => void;
  onSave: () => void;
}

function compressionNote(response: HttpResponse): string | null {
  const coding = response.content_encoding;
  if (!coding || coding.toLowerCase() === "identity") return null;
  const received = humanSize(response.sizes?.body ?? 0);
  return response.body_decoded
    ? t("response.body.compressedDecoded", { coding, received })
    : t("response.body.compressedRaw", { coding });
}

export function BodyTab({
  response,
  body: given,
  findOpen,
  onCloseFind,
  onCopy,
  onSave,
}: BodyTabProps) {
  useTranslation();
  const type = mediaType(response.headers["content-type"]);
  // A body shown from its bytes is told apart without its text, fetched only for "Raw"; a JSON
  // body's text is not made just to tell its kind.
  const firstKind = bytesFirstKind(response);
  const kind = firstKind ?? (given.tree ? "json" : bodyKind(type, given.text, false));
  const size = bodyLength(given);
  const decodedSize = response.sizes?.decoded ?? Infinity;
  const views = useMemo(() => {
    const all = viewsFor(kind, Boolean(response.content_encoding));
    if (firstKind) return decodedSize > MAX_TEXT_OF_BYTES ? all.filter((v) => v !== "Raw") : all;
    return size > MAX_PRETTY_CHARS ? all.filter((v) => v !== "Pretty") : all;
  }, [kind, firstKind, decodedSize, response.content_encoding, size]);
  const [chosen, setChosen] = useState<{ key: HttpResponse; view: ViewMode } | null>(null);
  const view =
    chosen && chosen.key === response && views.includes(chosen.view)
      ? chosen.view
      : rememberedView(type, views);
  const choose = (next: ViewMode) => {
    setChosen({ key: response, view: next });
    rememberView(type, next);
  };
  const asText = useResponseBody(response, firstKind !== null && view === "Raw");
  const body = firstKind ? asText : given;

  const [filter, setFilter] = useState("");
  const filterable = kind === "json" && view === "Tree";
  const filtered = useJsonFilter(
    filterable && body.tree ? body.tree.bytes : "",
    filterable ? filter : "",
  );
  const tree = filterable && filtered.tree ? filtered.tree : body.tree;

  const pretty = useMemo(() => {
    if (view !== "Pretty") return "";
    if (kind === "json" && body.tree) return formatJson(body.tree);
    return prettyMarkup(body.text, kind === "html");
  }, [view, kind, body]);

  const [query, setQuery] = useState("");
  const [options, setOptions] = useState<FindOptions>({ caseSensitive: false, wholeWord: false });
  // The tree is searched in its bytes: match offsets are then the rows' own offsets.
  const searchText =
    view === "Tree"
      ? (tree?.bytes ?? "")
      : view === "Pretty"
        ? pretty
        : view === "Raw"
          ? body.text
          : "";
  const found = useFind(findOpen ? searchText : "", findOpen ? query : "", options);
  const [step, setStep] = useState<{ key: number[]; index: number } | null>(null);
  const index =
    found.offsets.length === 0 ? -1 : step && step.key === found.offsets ? step.index : 0;
  const onStep = useCallback(
    (delta: 1 | -1) => {
      const n = found.offsets.length;
      if (n === 0) return;
      setStep({ key: found.offsets, index: (index + delta + n) % n });
    },
    [found.offsets, index],
  );
  const at = index >= 0 ? found.offsets[index] : -1;
  const matchRow = tree && view === "Tree" && at >= 0 ? rowAtOffset(tree, at) : null;
  // eslint-disable-next-line react-hooks/exhaustive-deps -- a new object per match moves the view
  const reveal = useMemo(() => (matchRow === null ? null : { row: matchRow }), [matchRow, at]);
  const textMatch = at >= 0 && view !== "Tree" ? { start: at, end: at + query.length } : null;

  const bytes = useRawBytes(response, view === "Preview" && kind === "image");
  const source = useMemo(() => responseBytes(response), [response]);
  const note = kind === "not-json" ? t("response.body.notJson") : null;
  const compressed = compressionNote(response);

  let content;
  if (body.status === "loading") {
    content = <div className="p-4 text-sm text-gray-400">{t("response.body.loading")}</div>;
  } else if (body.status === "failed") {
    content = (
      <div role="alert" className="p-4 text-sm text-red-600 dark:text-red-400">
        {body.error}
      </div>
    );
  } else if (view === "Tree" && tree) {
    content = <JsonTreeView tree={tree} reveal={reveal} highlight={matchRow} onCopy={onCopy} />;
  } else if (view === "Pretty") {
    content = <TextBodyView data={pretty} match={textMatch} />;
  } else if (view === "Hex") {
    content = <HexView source={source} />;
  } else if (view === "Preview" && kind === "image") {
    content = !bytes ? (
      <div className="p-4 text-sm text-gray-400">{t("response.body.loadingBytes")}</div>
    ) : (
      <ImagePreview bytes={bytes} type={type} />
    );
  } else if (view === "Preview") {
    content = <HtmlPreview html={body.text} />;
  } else {
    content = <TextBodyView data={body.text} match={textMatch} />;
  }

  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="flex flex-wrap items-center gap-3 border-b border-gray-200 px-3 py-1 dark:border-gray-800">
        <ViewChooser views={views} value={view} onChange={choose} />
        {filterable && (
          <div className="flex min-w-48 flex-1 flex-col">
            <input
              aria-label={t("response.body.filter")}
              aria-invalid={filtered.error !== null}
              aria-describedby={filtered.error ? "jsonpath-error" : undefined}
              placeholder="$.items[*].id"
              value={filter}
              onChange={(e) => setFilter(e.target.value)}
              className="rounded border border-gray-300 bg-transparent px-2 py-0.5 font-mono text-xs dark:border-gray-700"
            />
          </div>
        )}
        <button
          type="button"
          onClick={onSave}
          disabled={!response.body_id}
          className="ml-auto flex items-center gap-1 text-xs text-gray-600 hover:text-blue-600 disabled:opacity-40 dark:text-gray-300"
        >
          <Download size={14} />
          {t("response.body.save")}
        </button>
      </div>
      {filterable && filtered.error && (
        <div
          id="jsonpath-error"
          role="alert"
          className="px-3 py-1 text-xs text-red-600 dark:text-red-400"
        >
          {filtered.error}
        </div>
      )}
      {(note || compressed) && (
        <div role="note" className="px-3 py-1 text-xs text-amber-700 dark:text-amber-400">
          {note ?? compressed}
          {note && compressed ? ` ${compressed}` : ""}
        </div>
      )}
      {findOpen && (
        <FindBar
          query={query}
          options={options}
          count={found.offsets.length}
          current={index}
          searching={found.searching}
          onQuery={setQuery}
          onOptions={setOptions}
          onStep={onStep}
          onClose={onCloseFind}
        />
      )}
      <div className="min-h-0 flex-1 overflow-auto">{content}</div>
    </div>
  );
}
