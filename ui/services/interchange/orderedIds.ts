// Ids for the rows of one import that sort in the order they are made, in the UUID version 7
// layout: the time in milliseconds, then a counter, then random bits. The tables' keys are
// indexed texts; random ids would land all over the index (every insert a page read and a
// page write), ordered ones are appended, which makes a large import's writing about twice
// as fast. The random counter start and tail keep ids of different imports apart.

const COUNTER_BITS = 24;
const TAIL_WORDS = 1024;

const hex = (value: number, digits: number) => value.toString(16).padStart(digits, "0");

// Each id takes its hex digits from tables rather than from number-to-text conversions: a large
// import makes hundreds of thousands of ids.
const DIGIT = Array.from({ length: 16 }, (_, i) => hex(i, 1));
const BYTE = Array.from({ length: 256 }, (_, i) => hex(i, 2));
const hex16 = (value: number) => BYTE[(value >>> 8) & 0xff] + BYTE[value & 0xff];
const hex32 = (value: number) => hex16(value >>> 16) + hex16(value);

/**
 * A maker of fresh ids, each greater (as text) than the one before. `start` is the counter's
 * first value, random unless given.
 */
export function orderedIds(now: number = Date.now(), start?: number): () => string {
  const words = new Uint32Array(TAIL_WORDS);
  let used = TAIL_WORDS;
  const random = () => {
    if (used === TAIL_WORDS) {
      crypto.getRandomValues(words);
      used = 0;
    }
    return words[used++];
  };
  let time = now;
  // Started in the lower half, so at least 2^23 ids follow before the time moves on.
  let counter = start ?? random() & ((1 << (COUNTER_BITS - 1)) - 1);
  let prefix = "";
  const setTime = () => {
    const text = hex(time, 12);
    prefix = `${text.slice(0, 8)}-${text.slice(8)}-7`;
  };
  setTime();
  return () => {
    if (counter >= 1 << COUNTER_BITS) {
      time += 1;
      counter = 0;
      setTime();
    }
    const high = counter >>> 12;
    const low = counter & 0xfff;
    counter += 1;
    // 48 random bits: 16 from one word, 32 from another.
    const tail = hex16(random()) + hex32(random());
    return `${prefix}${DIGIT[high >>> 8]}${BYTE[high & 0xff]}-${hex16(0x8000 | low)}-${tail}`;
  };
}
