// Work on a whole large text (writing a draft, checking a body) holds the page up for as long as
// the text is long, so it waits for a longer pause the longer the text: about a millisecond per
// thousand characters, which keeps it to a small share of the time while the user types.

const CHARS_PER_MS = 1000;

/** The pause before working on a text of `chars` characters: at least `least` ms. */
export function pauseFor(chars: number, least: number): number {
  return Math.max(least, Math.round(chars / CHARS_PER_MS));
}
