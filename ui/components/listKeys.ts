// Arrow, Home and End movement through a row of items, for listboxes and tab lists.

/** The index a key moves to among `count` items from `index`, or null for other keys. */
export function moveIndex(key: string, index: number, count: number, wrap: boolean): number | null {
  if (count === 0) return null;
  const last = count - 1;
  switch (key) {
    case "ArrowDown":
    case "ArrowRight":
      return index < last ? index + 1 : wrap ? 0 : last;
    case "ArrowUp":
    case "ArrowLeft":
      return index > 0 ? index - 1 : wrap ? last : 0;
    case "Home":
      return 0;
    case "End":
      return last;
    default:
      return null;
  }
}

/**
 * Type-ahead: the first label after `from` (then from the top) that starts with `typed`,
 * ignoring case; a run of one repeated letter cycles through the labels with that letter.
 */
export function matchTyped(labels: readonly string[], typed: string, from: number): number | null {
  const text = typed.toLowerCase();
  const repeated = text.length > 1 && [...text].every((c) => c === text[0]);
  const prefix = repeated ? text[0] : text;
  const start = repeated || text.length === 1 ? from + 1 : from;
  for (let step = 0; step < labels.length; step++) {
    const i = (start + step) % labels.length;
    if (labels[i].toLowerCase().startsWith(prefix)) return i;
  }
  return null;
}
