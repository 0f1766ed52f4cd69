// A table of thousands of rows is one Markdown block; parsed and drawn as
// one, an edit in any row rebuilds every row. Each row of a table parses on
// its own, so a long table is cut into runs of rows, each parsed with the
// table's header and delimiter lines in front of it: an edit re-parses and
// re-draws the run it falls in.
//
// The cuts are chosen by the rows' own text (after a row whose hash ends in
// enough zero bits), not by row numbers: a row added or removed moves no cut
// but its neighbours', so the other runs keep their text and their trees.

/** Tables with fewer rows than this stay whole. */
export const CHUNKED_TABLE_MIN_ROWS = 200;
/** Runs hold at least this many rows… */
const MIN_RUN = 16;
/** …and at most this many. */
const MAX_RUN = 256;
/** A cut follows a row whose hash has these low bits all zero (about one row in 64). */
const CUT_MASK = 63;

export interface TableRun {
  /** The header and delimiter lines, then the run's rows. */
  text: string;
  /** Line of the run's first row in the table, counted from 0 (the header is line 0). */
  firstRow: number;
  /** Number of rows in the run. */
  rows: number;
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
  const head = `${header}\n${delimiter}\n`;
  const runs: TableRun[] = [];
  let first = 2;
  for (let i = 2; i < lines.length; i++) {
    const size = i - first + 1;
    const last = i === lines.length - 1;
    if (
      last ||
      size >= MAX_RUN ||
      (size >= MIN_RUN && (rowHash(lines[i]) & CUT_MASK) === 0)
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
