// One row of a hex dump: offset, 16 bytes in hex, the same bytes as ASCII.
export const BYTES_PER_ROW = 16;

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, "0"));

export function hexRowCount(length: number): number {
  return Math.ceil(length / BYTES_PER_ROW);
}

/** Row `row` of `bytes`, which start at byte `base` of the body. */
export function hexRow(
  bytes: Uint8Array,
  row: number,
  base = 0,
): { offset: string; hex: string; ascii: string } {
  const start = row * BYTES_PER_ROW;
  const end = Math.min(start + BYTES_PER_ROW, bytes.length);
  let hex = "";
  let ascii = "";
  for (let i = start; i < start + BYTES_PER_ROW; i++) {
    if (i === start + 8) hex += " ";
    if (i < end) {
      const b = bytes[i];
      hex += HEX[b] + " ";
      ascii += b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : ".";
    } else {
      hex += "   ";
    }
  }
  return { offset: (base + start).toString(16).padStart(8, "0"), hex: hex.trimEnd(), ascii };
}
