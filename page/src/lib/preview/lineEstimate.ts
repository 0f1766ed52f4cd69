// A long block's runs far from the view stand in at an estimated height
// (their lines times a height per line measured on the runs that are laid
// out). A new estimate is given to every run's box, so it is taken only when
// it is off by enough to matter: typing in a table's last cell moves the
// measured height per row by a pixel now and then, and redrawing all the
// boxes for it made the frame after a word twice as long.

/** Share by which a measured height per line may differ before the estimate follows it. */
export const LINE_ESTIMATE_SLACK = 0.05;

/**
 * The estimate to use after `height` pixels were measured over `lines` lines,
 * given the one in use (`current`, null before any): `current` itself while
 * the new measure is close to it, or when nothing laid out was measured.
 */
export function revisedLineEstimate(
  current: number | null,
  height: number,
  lines: number,
): number | null {
  if (height <= 0 || lines <= 0) return current;
  const measured = Math.round(height / lines);
  if (measured <= 0) return current;
  if (
    current !== null &&
    Math.abs(measured - current) <= current * LINE_ESTIMATE_SLACK
  )
    return current;
  return measured;
}
