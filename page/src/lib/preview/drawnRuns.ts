// A long block shown for the first time (a pasted table of thousands of rows)
// is drawn over several frames, so the window keeps answering meanwhile. Each
// frame adds runs up to a number of rows (or lines), not of runs: runs hold
// 16 to 256 rows, and four long ones in one frame made a frame of half a
// second.

/** Rows or lines drawn in the first frame, and added in each frame after it. */
export const ROWS_PER_FRAME = 256;

/**
 * How many runs are drawn after the next frame, when `drawn` are now and the
 * runs hold `sizes` rows each: runs are added while their rows stay within
 * `budget`, and always at least one.
 */
export function nextDrawnCount(
  sizes: readonly number[],
  drawn: number,
  budget = ROWS_PER_FRAME,
): number {
  let next = drawn;
  let rows = 0;
  while (
    next < sizes.length &&
    (next === drawn || rows + sizes[next] <= budget)
  )
    rows += sizes[next++];
  return next;
}
