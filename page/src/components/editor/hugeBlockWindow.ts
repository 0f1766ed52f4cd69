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

import {
  DELIMITER_ROW,
  INTERRUPTS,
  InlineBalance,
  endOfLine,
  isBlank,
  plainStart,
} from "../../lib/markdown/lineSyntax";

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
