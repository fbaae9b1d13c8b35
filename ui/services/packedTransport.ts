// Whether large answers from the private origin come packed as gzip. Over HTTP they come plain:
// the browser moves bytes fast there. The desktop's own scheme hands an answer over 8 KiB per
// turn of the host's loop, so text that packs several times smaller arrives that much sooner.
export const OVER_HTTP = ["http:", "https:"].includes(self.location.protocol);
export const PACKED_ANSWERS = !OVER_HTTP && typeof DecompressionStream !== "undefined";
