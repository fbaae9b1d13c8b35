// Where two texts differ: the span of the first that the second replaces, found from both ends.

/** The part of `before` that `after` replaces: [start, end) of `before` becomes `inserted`. */
export function changedRange(
  before: string,
  after: string,
): { start: number; end: number; inserted: string } {
  const shortest = Math.min(before.length, after.length);
  let head = 0;
  while (head < shortest && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  let tail = 0;
  while (
    tail < shortest - head &&
    before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)
  )
    tail++;
  return {
    start: head,
    end: before.length - tail,
    inserted: after.slice(head, after.length - tail),
  };
}
