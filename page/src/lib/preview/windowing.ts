// The arithmetic of a preview drawn in groups of blocks, where only the
// groups near the visible part hold their content and the others are empty
// boxes as tall as their content was measured (or is estimated) to be.

import type { PreviewBlock } from "../markdown/previewDocument";

/** Blocks per group. */
export const GROUP = 40;
/** Screens of content kept drawn above and below the visible part. */
export const OVERSCAN_SCREENS = 1.5;
/** Height of one source line before any group was measured. */
export const DEFAULT_LINE_PX = 40;

export interface Group {
  first: number;
  blocks: PreviewBlock[];
  lines: number;
  /** Identifies the group's content: its measured height holds while it is the same. */
  signature: string;
}

/** Groups drawn: indices from `from` up to, not including, `to`. */
export interface DrawnRange {
  from: number;
  to: number;
}

export function groupsOf(blocks: PreviewBlock[]): Group[] {
  const groups: Group[] = [];
  for (let first = 0; first < blocks.length; first += GROUP) {
    const slice = blocks.slice(first, first + GROUP);
    let lines = 0;
    for (const block of slice) lines += block.lineCount;
    groups.push({
      first,
      blocks: slice,
      lines,
      signature: `${slice[0].key}|${slice[slice.length - 1].key}|${slice.length}`,
    });
  }
  return groups;
}

/** Pixels per source line over the groups measured so far. */
export interface LineScale {
  px: number;
  lines: number;
}

/** A group's measured height, or its lines times the pixels per line seen so far. */
export function groupHeight(
  group: Group,
  measured: ReadonlyMap<string, number>,
  scale: LineScale,
): number {
  const known = measured.get(group.signature);
  if (known !== undefined) return known;
  const perLine = scale.lines > 0 ? scale.px / scale.lines : DEFAULT_LINE_PX;
  return Math.round(group.lines * perLine);
}

/**
 * The groups that meet the visible part, with overscan: `top` is the
 * visible part's top measured from the top of the first group, `screen` its
 * height. Past the end, the last group.
 */
export function groupsInView(
  heights: readonly number[],
  top: number,
  screen: number,
): DrawnRange {
  const from = top - screen * OVERSCAN_SCREENS;
  const to = top + screen * (1 + OVERSCAN_SCREENS);
  let y = 0;
  let first = -1;
  let last = -1;
  for (let i = 0; i < heights.length; i++) {
    const h = heights[i];
    if (y + h >= from && y <= to) {
      if (first < 0) first = i;
      last = i;
    }
    y += h;
    if (y > to) break;
  }
  if (first < 0) first = last = Math.max(0, heights.length - 1);
  return { from: first, to: last + 1 };
}

/** The last groups, as many as fill the screen and its overscan. */
export function groupsAtEnd(
  heights: readonly number[],
  screen: number,
): DrawnRange {
  let first = heights.length;
  for (let y = 0; first > 0 && y < screen * (1 + OVERSCAN_SCREENS); first--)
    y += heights[first - 1];
  return { from: first, to: heights.length };
}

/**
 * The group holding the block of source line `line` (the last group whose
 * first block starts at or before it), and the distance from the top of the
 * first group to its top.
 */
export function groupOfLine(
  groups: readonly Group[],
  heights: readonly number[],
  line: number,
): { group: number; top: number } {
  let top = 0;
  for (let i = 0; i < groups.length; i++) {
    const next = groups[i + 1];
    if (!next || next.blocks[0].line > line) return { group: i, top };
    top += heights[i];
  }
  return { group: Math.max(0, groups.length - 1), top };
}
