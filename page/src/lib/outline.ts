/** One heading of a Markdown body, as the outlines list it. */
export interface HeadingEntry {
  /** 1 to 6. */
  level: number;
  /** Heading text, trimmed, with inline code spans left out. */
  text: string;
  /** 1-based line of the heading in the scanned text. */
  line: number;
}

const FENCE = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const CODE_SPAN = /`[^`]*`/g;
const HEADING = /^(#{1,6})\s([\s\S]+)$/;

/**
 * Lists the ATX headings of a body outside fenced blocks. Only headings
 * starting in column 1 count (not setext, indented, quoted or list-item
 * headings); a fence that is never closed hides every heading after it.
 */
export function scanHeadings(text: string): HeadingEntry[] {
  const entries: HeadingEntry[] = [];
  let number = 0;
  for (const { line, fenced } of linesWithFences(text)) {
    number += 1;
    if (fenced || line[0] !== "#") continue;
    const heading = HEADING.exec(line.replace(CODE_SPAN, ""));
    if (heading)
      entries.push({
        level: heading[1].length,
        text: heading[2].trim(),
        line: number,
      });
  }
  return entries;
}

/**
 * Each line of a body ("\n"-separated, as given) with whether it belongs to a
 * fenced block, its fence lines included (a line ending in "\r" counts as
 * without it). A fence that is never closed runs to the end of the body.
 */
export function* linesWithFences(
  text: string,
): Generator<{ line: string; fenced: boolean }> {
  let fenceChar = "";
  let fenceLength = 0;
  for (const line of text.split("\n")) {
    const fence = FENCE.exec(line.endsWith("\r") ? line.slice(0, -1) : line);
    if (fenceLength > 0) {
      if (
        fence &&
        fence[1][0] === fenceChar &&
        fence[1].length >= fenceLength &&
        fence[2].trim() === ""
      )
        fenceLength = 0;
      yield { line, fenced: true };
    } else if (fence) {
      fenceChar = fence[1][0];
      fenceLength = fence[1].length;
      yield { line, fenced: true };
    } else {
      yield { line, fenced: false };
    }
  }
}

/** True when the entry is followed by an entry of a deeper level. */
export function hasChildren(
  entries: readonly HeadingEntry[],
  index: number,
): boolean {
  return (
    index + 1 < entries.length &&
    entries[index + 1].level > entries[index].level
  );
}

/**
 * Indices of the entries shown when the entries at the given positions are
 * collapsed: a collapsed entry hides every following deeper entry up to the
 * next entry of its own or a higher level.
 */
export function visibleEntries(
  entries: readonly HeadingEntry[],
  collapsed: ReadonlySet<number>,
): number[] {
  const visible: number[] = [];
  let collapsedLevel: number | null = null;
  entries.forEach((entry, index) => {
    if (collapsedLevel !== null && entry.level <= collapsedLevel)
      collapsedLevel = null;
    if (collapsedLevel !== null) return;
    visible.push(index);
    if (collapsed.has(index)) collapsedLevel = entry.level;
  });
  return visible;
}

/** Positions of all level-1 entries: "collapse all to level one". */
export function levelOnePositions(
  entries: readonly HeadingEntry[],
): Set<number> {
  const positions = new Set<number>();
  entries.forEach((entry, index) => {
    if (entry.level === 1) positions.add(index);
  });
  return positions;
}
