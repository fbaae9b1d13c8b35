import { useRef } from "react";
import { useTranslation } from "../../../../i18n";
import { useWindowedRows } from "../useWindowedRows";
import { hexRow, hexRowCount } from "./hexRows";

const ROW_PX = 20;
const PAD = 16;

/** Offset, 16 bytes a row and their ASCII; only the rows on screen are drawn. */
export function HexView({ bytes }: { bytes: Uint8Array }) {
  const { t } = useTranslation();
  const scrollRef = useRef<HTMLDivElement>(null);
  const count = hexRowCount(bytes.length);
  const win = useWindowedRows(scrollRef, count, ROW_PX, PAD);
  const drawn = [];
  for (let r = win.first; r < win.last; r++) {
    const { offset, hex, ascii } = hexRow(bytes, r);
    drawn.push(
      <div
        key={r}
        className="flex gap-4 whitespace-pre"
        style={{ height: ROW_PX }}
        data-hex-row={r}
      >
        <span className="text-gray-400">{offset}</span>
        <span>{hex.padEnd(48)}</span>
        <span className="text-gray-500 dark:text-gray-400">{ascii}</span>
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
