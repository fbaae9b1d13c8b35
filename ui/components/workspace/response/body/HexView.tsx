import { useRef } from "react";
import { useTranslation } from "../../../../i18n";
import { useWindowedRows } from "../useWindowedRows";
import { WINDOW_BYTES, type ByteSource } from "./byteWindows";
import { BYTES_PER_ROW, hexRow, hexRowCount } from "./hexRows";
import { useByteWindows } from "./useByteWindows";

const ROW_PX = 20;
const PAD = 16;

/**
 * Offset, 16 bytes a row and their ASCII; only the rows on screen are drawn, and only their
 * bytes are read.
 */
export function HexView({ source }: { source: ByteSource }) {
  const { t } = useTranslation();
  const scrollRef = useRef<HTMLDivElement>(null);
  const count = hexRowCount(source.length);
  const win = useWindowedRows(scrollRef, count, ROW_PX, PAD);
  const { windows, error } = useByteWindows(
    source,
    win.first * BYTES_PER_ROW,
    win.last * BYTES_PER_ROW,
  );
  const drawn = [];
  for (let r = win.first; r < win.last; r++) {
    const index = Math.floor((r * BYTES_PER_ROW) / WINDOW_BYTES);
    const bytes = windows.get(index);
    const base = index * WINDOW_BYTES;
    const row = bytes ? hexRow(bytes, (r * BYTES_PER_ROW - base) / BYTES_PER_ROW, base) : null;
    drawn.push(
      <div
        key={r}
        className="flex gap-4 whitespace-pre"
        style={{ height: ROW_PX }}
        data-hex-row={r}
        data-loading={row ? undefined : "true"}
      >
        <span className="text-gray-400">
          {row?.offset ?? (r * BYTES_PER_ROW).toString(16).padStart(8, "0")}
        </span>
        <span>{(row?.hex ?? "").padEnd(48)}</span>
        <span className="text-gray-500 dark:text-gray-400">{row?.ascii ?? ""}</span>
      </div>,
    );
  }
  return (
    <div
      ref={scrollRef}
      data-testid="hex-body"
      className="h-full w-full overflow-auto font-mono text-sm leading-5 text-gray-800 dark:text-gray-200"
      style={{ padding: PAD }}
    >
      {error && (
        <div role="alert" className="pb-2 text-red-600 dark:text-red-400">
          {error}
        </div>
      )}
      {count === 0 ? (
        <span className="text-gray-400">{t("response.body.noBytes")}</span>
      ) : (
        <div className="relative" style={{ height: win.extent }}>
          <div className="absolute right-0 left-0" style={{ top: win.top(win.first) }}>
            {drawn}
          </div>
        </div>
      )}
    </div>
  );
}
