// Logic of the full-screen view that needs no page: which outline heading is
// active for a reading position, and which slides are drawn in full.

import type { HeadingEntry } from "./outline";

/** Distance from the window's top edge at which a heading becomes active. */
export const ACTIVE_LINE_PX = 80;

/**
 * Line of the active heading: the last heading, in order, whose element's top
 * edge is at most 80 px below the window's top. Headings without an element
 * are skipped; the walk stops at the first heading below the line, so its cost
 * grows with the headings above the reading position only.
 */
export function activeHeadingLine(
  headings: readonly HeadingEntry[],
  topOf: (line: number) => number | null,
): number | null {
  let active: number | null = null;
  for (const heading of headings) {
    const top = topOf(heading.line);
    if (top === null) continue;
    if (top > ACTIVE_LINE_PX) break;
    active = heading.line;
  }
  return active;
}

/** Slides on each side of the one in view that are drawn in full. */
export const DRAWN_NEIGHBOURS = 1;

/**
 * Whether a slide is drawn in full: the ones near the slide in view (by the
 * strip's position, or the target of a page turn under way). The others stay
 * as empty boxes of the same size, so the strip keeps its width and snap.
 */
export function isSlideDrawn(
  index: number,
  inView: number,
  target: number,
): boolean {
  return (
    Math.abs(index - inView) <= DRAWN_NEIGHBOURS ||
    Math.abs(index - target) <= DRAWN_NEIGHBOURS
  );
}

/** Index of the slide a strip scrolled by `offset` shows, clamped to the slides. */
export function slideAtOffset(
  offset: number,
  width: number,
  count: number,
): number {
  if (width <= 0 || count <= 0) return 0;
  return Math.min(count - 1, Math.max(0, Math.round(offset / width)));
}
