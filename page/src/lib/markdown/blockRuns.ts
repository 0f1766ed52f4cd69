// A table of thousands of rows, or a paragraph of thousands of lines, is one
// Markdown block; parsed and drawn as one, an edit in any line rebuilds all
// of it. Such a block is cut into runs of lines that parse on their own as
// they do inside the block: an edit re-parses and re-draws the run it falls
// in.
// - Each row of a table parses on its own: a run is a stretch of rows with
//   the table's header and delimiter lines in front of it.
// - A paragraph is cut only between lines where no inline syntax is open
//   (see `InlineBalance`) and the next line reads as paragraph text when it
//   comes first; its runs are drawn as one paragraph, with the line break
//   between them.
//
// The cuts are chosen by the lines' own text (after a line whose hash ends in
// enough zero bits), not by line numbers: a line added or removed moves no
// cut but its neighbours', so the other runs keep their text and their trees.

import {
  DELIMITER_ROW as PARAGRAPH_DELIMITER_ROW,
  INTERRUPTS,
  InlineBalance,
  plainStart,
} from "./lineSyntax";

/** Tables with fewer rows, and paragraphs with fewer lines, than this stay whole. */
export const CHUNKED_TABLE_MIN_ROWS = 200;
/** Runs hold at least this many rows… */
const MIN_RUN = 16;
/** …and at most this many. */
const MAX_RUN = 256;
/** A cut follows a row whose hash has these low bits all zero (about one row in 64). */
const CUT_MASK = 63;
/**
 * A paragraph's lines wrap and hold links and emphasis: laying out one line
 * costs several table rows, so its runs are shorter (a cut after about one
 * line in 16, at most 64 lines), which bounds the layout an edit causes.
 */
const PARAGRAPH_MAX_RUN = 64;
const PARAGRAPH_CUT_MASK = 15;

export interface TableRun {
  /** The header and delimiter lines (for a table), then the run's lines. */
  text: string;
  /** Line of the run's first row in the block, counted from 0. */
  firstRow: number;
  /** Number of rows (lines) in the run, the header not counted. */
  rows: number;
}

export interface BlockRuns {
  kind: "table" | "paragraph";
  runs: TableRun[];
}

const DELIMITER_ROW =
  /^ {0,3}\|?(?:[ \t]*:?-+:?[ \t]*\|)*[ \t]*:?-+:?[ \t]*\|?[ \t]*$/;
// Lines that would end the table (or are not plainly rows of it).
const NOT_A_ROW =
  /^(?: {4}|\t| {0,3}(?:[>#<]|`{3}|~{3}|[-*+](?:[ \t]|$)|\d{1,9}[.)](?:[ \t]|$)))|^[ \t]*$/;

/** Number of cells in a row: the text between unescaped pipes, less an outer pipe on either side. */
function cellCount(line: string): number {
  let text = line.trim();
  if (text.startsWith("|")) text = text.slice(1);
  if (text.endsWith("|") && !text.endsWith("\\|")) text = text.slice(0, -1);
  let count = 1;
  for (let i = 0; i < text.length; i++) {
    if (text[i] === "\\") i++;
    else if (text[i] === "|") count++;
  }
  return count;
}

function rowHash(line: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < line.length; i++) {
    hash ^= line.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

/**
 * The runs of a block that is a long table (at least
 * `CHUNKED_TABLE_MIN_ROWS` rows, every one plainly a row), or null for any
 * other block.
 */
export function tableRuns(block: string): TableRun[] | null {
  const lines = block.split("\n");
  if (lines.length - 2 < CHUNKED_TABLE_MIN_ROWS) return null;
  const [header, delimiter] = lines;
  if (
    !header.includes("|") ||
    NOT_A_ROW.test(header) ||
    !DELIMITER_ROW.test(delimiter) ||
    cellCount(header) !== cellCount(delimiter)
  )
    return null;
  for (let i = 2; i < lines.length; i++) {
    const line = lines[i];
    if (!line.includes("|") || NOT_A_ROW.test(line) || line.includes("\r"))
      return null;
  }
  return cutRuns(lines, 2, `${header}\n${delimiter}\n`, () => true);
}

/**
 * Runs of `lines` from `start` on, each with `head` in front, cut after a
 * line `i` where `mayCut(i)` holds.
 */
function cutRuns(
  lines: string[],
  start: number,
  head: string,
  mayCut: (i: number) => boolean,
  maxRun = MAX_RUN,
  cutMask = CUT_MASK,
): TableRun[] {
  const runs: TableRun[] = [];
  let first = start;
  for (let i = start; i < lines.length; i++) {
    const size = i - first + 1;
    const last = i === lines.length - 1;
    if (
      last ||
      (mayCut(i) &&
        (size >= maxRun ||
          (size >= MIN_RUN && (rowHash(lines[i]) & cutMask) === 0)))
    ) {
      runs.push({
        text: head + lines.slice(first, i + 1).join("\n"),
        firstRow: first,
        rows: size,
      });
      first = i + 1;
    }
  }
  return runs;
}

/**
 * The runs of a block that is one long paragraph (at least
 * `CHUNKED_TABLE_MIN_ROWS` lines, none of which could end it or make it
 * something else), or null for any other block.
 */
export function paragraphRuns(block: string): TableRun[] | null {
  const lines = block.split("\n");
  if (lines.length < CHUNKED_TABLE_MIN_ROWS || !plainStart(lines[0]))
    return null;
  const closed: boolean[] = new Array(lines.length);
  const balance = new InlineBalance();
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (
      line.includes("\r") ||
      (i > 0 && INTERRUPTS.test(line)) ||
      PARAGRAPH_DELIMITER_ROW.test(line) ||
      line.trim() === ""
    )
      return null;
    balance.read(line, 0, line.length);
    closed[i] = balance.closed;
  }
  // A cut after line i: nothing open, no escaped line end (a hard break
  // that would become a backslash at the end of a run), and the next line
  // reads as paragraph text on its own.
  const runs = cutRuns(
    lines,
    0,
    "",
    (i) =>
      closed[i] &&
      !lines[i].endsWith("\\") &&
      i + 1 < lines.length &&
      plainStart(lines[i + 1]),
    PARAGRAPH_MAX_RUN,
    PARAGRAPH_CUT_MASK,
  );
  return runs.length > 1 ? runs : null;
}

/** The runs of a long table or paragraph, or null for any other block. */
export function blockRuns(block: string): BlockRuns | null {
  const table = tableRuns(block);
  if (table) return { kind: "table", runs: table };
  const paragraph = paragraphRuns(block);
  return paragraph ? { kind: "paragraph", runs: paragraph } : null;
}
