// Where the syntax parse may start and end inside one long table or
// paragraph, so that a keystroke in it parses the lines around the viewport
// instead of the whole block.
//
// - A table: its rows parse one by one, so the parse may start at any row,
//   provided the parser first sees the table's header and delimiter lines
//   (given back as `header`, parsed as a separate range before the rows).
// - A paragraph: its inline syntax (emphasis, code spans, links, inline HTML)
//   may run from one line into the next. The parse starts and ends only at
//   line boundaries where nothing of the kind is open: every run of `*`, `_`,
//   `~`, `^` and backticks since the paragraph's start has a partner and no
//   bracket or angle bracket is left open. The count is deliberately
//   cautious: when unsure, the window starts earlier or ends later.
//
// Anything else (a block that holds a list, quote, fence, heading or HTML
// line, a blank line between the block's start and the viewport) gives
// null: the caller parses from the block's start, which is always right.

const SPACE = 32;
const TAB = 9;
const CR = 13;
const NEWLINE = 10;

const DELIMITER_ROW = /^(?:\s*\|)?(?:\s*:?-+:?\s*\|)+(?:\s*:?-+:?\s*)?\r?$/;
// Lines that end a paragraph or table, or change what the lines before them are.
const INTERRUPTS =
  /^ {0,3}(?:#{1,6}(?:[ \t]|\r?$)|>|`{3,}|~{3,}|[-*+](?:[ \t]|\r?$)|\d{1,9}[.)](?:[ \t]|\r?$)|<|=+[ \t]*\r?$|-+[ \t]*\r?$|(?:[*_-][ \t]*){3,}\r?$)/;

function isBlank(text: string, from: number, to: number): boolean {
  for (let i = from; i < to; i++) {
    const c = text.charCodeAt(i);
    if (c !== SPACE && c !== TAB && c !== CR) return false;
  }
  return true;
}

function endOfLine(text: string, from: number): number {
  const end = text.indexOf("\n", from);
  return end < 0 ? text.length : end;
}

/** White space, a line end, or the edge of the text (NaN). */
function isSpace(code: number): boolean {
  return (
    Number.isNaN(code) ||
    code === SPACE ||
    code === TAB ||
    code === CR ||
    code === NEWLINE
  );
}

/**
 * What is open in a paragraph's inline syntax, read line by line: one bit per
 * delimiter character with an odd number of runs so far, and the depth of
 * square and angle brackets.
 */
class InlineBalance {
  private odd = 0;
  private squares = 0;
  private angles = 0;

  get closed(): boolean {
    return this.odd === 0 && this.squares === 0 && this.angles === 0;
  }

  reset(): void {
    this.odd = this.squares = this.angles = 0;
  }

  read(text: string, from: number, to: number): void {
    for (let i = from; i < to; i++) {
      const c = text[i];
      switch (c) {
        case "\\":
          i++;
          break;
        case "`":
        case "*":
        case "_":
        case "~":
        case "^": {
          let end = i + 1;
          while (end < to && text[end] === c) end++;
          // A run with white space on both sides opens and closes nothing
          // (a code span's backticks count wherever they are).
          const loose =
            c !== "`" &&
            isSpace(text.charCodeAt(i - 1)) &&
            isSpace(text.charCodeAt(end));
          if (!loose) this.odd ^= 1 << "`*_~^".indexOf(c);
          i = end - 1;
          break;
        }
        case "[":
          this.squares++;
          break;
        case "]":
          if (this.squares > 0) this.squares--;
          break;
        case "<":
          if (!isSpace(text.charCodeAt(i + 1))) this.angles++;
          break;
        case ">":
          if (this.angles > 0) this.angles--;
          break;
      }
    }
  }
}

/** Whether a paragraph line can be the first line the parser sees and still read as the same paragraph text. */
function plainStart(line: string): boolean {
  let i = 0;
  while (i < line.length && line.charCodeAt(i) === SPACE) i++;
  if (i > 3 || i >= line.length) return false;
  const c = line[i];
  // A link reference definition or a table row where the paragraph had text.
  return c !== "[" && c !== "|" && c !== "\t" && !INTERRUPTS.test(line);
}

/** Where a window inside a block may start. */
export interface BlockStart {
  /** The table's header and delimiter lines (with the newline after them), or null for a paragraph. */
  header: { from: number; to: number } | null;
  /** Start of the first line parsed after the header. */
  from: number;
}

/**
 * Where the parse may start inside the block that begins at `text[0]` (a
 * top-level block start, at document position `base`) for a viewport that
 * wants the lines from `wantFrom` on. `text` runs at least to `wantFrom`'s
 * line end. Null when the block is not a table or paragraph reaching past
 * `wantFrom`, or no line after its first one may start the parse.
 */
export function blockWindowStart(
  text: string,
  base: number,
  wantFrom: number,
): BlockStart | null {
  const lineEnd = (from: number) => endOfLine(text, from);
  const end0 = lineEnd(0);
  if (end0 >= text.length) return null;
  const end1 = lineEnd(end0 + 1);
  const first = text.slice(0, end0);
  const second = text.slice(end0 + 1, end1);
  let table: boolean;
  if (
    first.includes("|") &&
    !INTERRUPTS.test(first) &&
    DELIMITER_ROW.test(second)
  )
    table = true;
  else if (plainStart(first) && !DELIMITER_ROW.test(second)) table = false;
  else return null;

  const fromRel = wantFrom - base;
  const balance = new InlineBalance();
  let pos = table ? end1 + 1 : 0;
  let restart = -1;
  while (pos <= fromRel && pos < text.length) {
    const end = lineEnd(pos);
    if (isBlank(text, pos, end)) return null;
    if (table) {
      if (INTERRUPTS.test(text.slice(pos, Math.min(end, pos + 16))))
        return null;
      restart = pos;
    } else {
      const line = text.slice(pos, end);
      if (pos > 0 && INTERRUPTS.test(line)) return null;
      if (balance.closed && plainStart(line)) {
        const nextEnd = end < text.length ? lineEnd(end + 1) : end;
        if (!DELIMITER_ROW.test(text.slice(end + 1, nextEnd))) restart = pos;
      }
      balance.read(text, pos, end);
    }
    pos = end + 1;
  }
  if (restart <= 0) return null;
  return {
    header: table ? { from: base, to: base + end1 + 1 } : null,
    from: base + restart,
  };
}

const SETEXT_UNDERLINE = /^ {0,3}(?:=+|-+)[ \t]*\r?$/;

/**
 * Where the parse that starts at `text[0]` (document position `base`, a
 * start found by `blockWindowStart`) may end: the first line end at or after
 * `wantTo` where nothing inline is open, or the first line end there once the
 * block has ended. `atEnd` tells whether `text` runs to the end of the
 * document. Null when no such line end lies within `text`.
 */
export function blockWindowEnd(
  text: string,
  base: number,
  table: boolean,
  wantTo: number,
  atEnd: boolean,
): number | null {
  const lineEnd = (from: number) => endOfLine(text, from);
  const toRel = wantTo - base;
  const balance = new InlineBalance();
  let inBlock = true;
  for (let pos = 0; pos < text.length;) {
    const end = lineEnd(pos);
    if (inBlock && isBlank(text, pos, end)) inBlock = false;
    if (inBlock && !table) balance.read(text, pos, end);
    if (end >= toRel && end < text.length) {
      const nextEnd = lineEnd(end + 1);
      const next = text.slice(end + 1, nextEnd);
      if (
        !inBlock ||
        table ||
        isBlank(text, end + 1, nextEnd) ||
        (balance.closed &&
          !DELIMITER_ROW.test(next) &&
          !SETEXT_UNDERLINE.test(next))
      )
        return base + end;
    }
    pos = end + 1;
  }
  return atEnd ? base + text.length : null;
}
