// Syntax parsing of long notes around what is on screen only.
//
// The Markdown parser restarts at the top of the document after every edit
// and walks over every block before the edit, even when it reuses them, so in
// a note of a megabyte each keystroke paid for the whole text above it. For
// long documents this wrapper hands the parser only a window: the viewport
// with a margin on either side, starting at a line where a new top-level
// block begins. The rest is registered with the editor as skipped; when it
// scrolls into view the editor parses again, around the new viewport.

import { ParseContext } from "@codemirror/language";
import {
  Parser,
  Tree,
  TreeFragment,
  type Input,
  type PartialParse,
} from "@lezer/common";

/** Documents shorter than this are parsed whole, as usual. */
export const WINDOW_MIN_LENGTH = 200_000;
/** Characters kept parsed before and after the viewport. */
export const WINDOW_MARGIN = 20_000;

interface Range {
  from: number;
  to: number;
}

/** An input that shows the part [offset, end) of another input as a whole document. */
class ShiftedInput implements Input {
  readonly lineChunks: boolean;
  constructor(
    private readonly inner: Input,
    private readonly offset: number,
    readonly length: number,
  ) {
    this.lineChunks = inner.lineChunks;
  }
  chunk(from: number): string {
    const text = this.inner.chunk(from + this.offset);
    const room = this.length - from;
    return text.length > room ? text.slice(0, room) : text;
  }
  read(from: number, to: number): string {
    return this.inner.read(from + this.offset, to + this.offset);
  }
}

/**
 * The inner parse of a window, reporting positions in document terms. Its
 * tree spans the whole document (with nothing outside the window), so the
 * editor takes the document as parsed and leaves the rest to the skipped
 * ranges.
 */
class WindowParse implements PartialParse {
  constructor(
    private readonly inner: PartialParse,
    private readonly offset: number,
    private readonly end: number,
    private readonly documentLength: number,
  ) {}
  get parsedPos(): number {
    return this.inner.parsedPos + this.offset;
  }
  get stoppedAt(): number | null {
    const at = this.inner.stoppedAt;
    return at === null ? null : at + this.offset;
  }
  stopAt(pos: number): void {
    // The window ends before such a stop anyway.
    if (pos >= this.end) return;
    this.inner.stopAt(Math.max(0, pos - this.offset));
  }
  advance(): Tree | null {
    const tree = this.inner.advance();
    if (!tree) return null;
    const stopped = this.inner.stoppedAt !== null;
    return new Tree(
      tree.type,
      tree.children,
      this.offset === 0
        ? tree.positions
        : tree.positions.map((pos) => pos + this.offset),
      stopped ? tree.length + this.offset : this.documentLength,
    );
  }
}

const LIST_OR_QUOTE = /^(?:[-*+>|]|\d{1,9}[.)])(?:[ \t]|$)/;
const HTML_SPAN_START = /^ {0,3}<(?:!--|pre|script|style|textarea)(?:[\s>]|$)/i;
const HTML_SPAN_END = /-->|<\/(?:pre|script|style|textarea)>/i;

const SPACE = 32;
const TAB = 9;
const CR = 13;
const BACKTICK = 96;
const TILDE = 126;
const LT = 60;

/** Length of the fence marker that opens or closes a fence on the line at `pos` (0 if none). */
function fenceAt(text: string, pos: number, end: number): number {
  let i = pos;
  while (i < end && i - pos < 4 && text.charCodeAt(i) === SPACE) i++;
  if (i - pos > 3) return 0;
  const c = text.charCodeAt(i);
  if (c !== BACKTICK && c !== TILDE) return 0;
  let n = 0;
  while (i + n < end && text.charCodeAt(i + n) === c) n++;
  return n >= 3 ? n : 0;
}

/**
 * The start of the last line at or before `target` where a top-level block
 * begins for certain: not inside a fenced code block or an HTML block that may
 * hold blank lines, after a blank line, not indented and not a list item,
 * quote or table row. 0 when there is none.
 */
export function blockStartBefore(text: string, target: number): number {
  let best = 0;
  let fenceChar = 0;
  let fenceLength = 0;
  let inHtml = false;
  let previousBlank = true;
  for (let pos = 0; pos <= target && pos < text.length;) {
    let end = text.indexOf("\n", pos);
    if (end < 0) end = text.length;
    let first = pos;
    while (first < end) {
      const c = text.charCodeAt(first);
      if (c !== SPACE && c !== TAB && c !== CR) break;
      first++;
    }
    const blank = first === end;
    const indented = first > pos;
    if (fenceLength > 0) {
      const n = fenceAt(text, pos, end);
      if (
        n >= fenceLength &&
        text.charCodeAt(first) === fenceChar &&
        text.slice(first + n, end).trim() === ""
      )
        fenceLength = 0;
    } else if (inHtml) {
      if (HTML_SPAN_END.test(text.slice(pos, end))) inHtml = false;
    } else if (!blank) {
      const n = fenceAt(text, pos, end);
      const c = text.charCodeAt(first);
      if (
        n > 0 &&
        !(c === BACKTICK && text.slice(first + n, end).includes("`"))
      ) {
        if (previousBlank && !indented) best = pos;
        fenceChar = c;
        fenceLength = n;
      } else if (c === LT && HTML_SPAN_START.test(text.slice(pos, end))) {
        if (previousBlank && !indented) best = pos;
        inHtml = !HTML_SPAN_END.test(text.slice(pos, end));
      } else if (
        previousBlank &&
        !indented &&
        !LIST_OR_QUOTE.test(text.slice(pos, Math.min(end, pos + 12)))
      ) {
        best = pos;
      }
    }
    previousBlank = blank && fenceLength === 0 && !inHtml;
    pos = end + 1;
  }
  return best;
}

/** Records [from, to) as skipped once, and forgets skipped ranges the window now covers. */
function markSkipped(
  cx: ParseContext,
  from: number,
  to: number,
  window: Range,
) {
  const list = (cx as unknown as { skipped?: Range[] }).skipped;
  if (Array.isArray(list)) {
    for (let i = list.length - 1; i >= 0; i--) {
      const r = list[i];
      if (r.from >= window.from && r.to <= window.to) list.splice(i, 1);
    }
    if (list.some((r) => r.from <= from && r.to >= to)) return;
  }
  cx.skipUntilInView(from, to);
}

function shiftFragments(
  fragments: readonly TreeFragment[],
  offset: number,
  length: number,
): TreeFragment[] {
  const result: TreeFragment[] = [];
  for (const f of fragments) {
    const from = Math.max(f.from, offset) - offset;
    const to = Math.min(f.to, offset + length) - offset;
    if (from >= to) continue;
    result.push(
      new TreeFragment(
        from,
        to,
        f.tree,
        f.offset + offset,
        f.openStart || f.from < offset,
        f.openEnd || f.to > offset + length,
      ),
    );
  }
  return result;
}

/** How much of a window's first line is kept to recognise it later. */
const START_LINE_KEY = 120;

class WindowedParser extends Parser {
  /**
   * The last window start found by a scan, with the beginning of its line.
   * While typing the viewport hardly moves: the same start is taken again as
   * long as it is still near enough and its line is still where it was (an
   * edit above it moves it and brings a new scan).
   */
  private lastStart: { from: number; line: string } | null = null;

  constructor(private readonly inner: Parser) {
    super();
  }

  private windowStart(input: Input, wantFrom: number): number {
    if (wantFrom <= 0) return 0;
    const last = this.lastStart;
    if (
      last &&
      last.from <= wantFrom &&
      last.from >= wantFrom - WINDOW_MARGIN &&
      input.read(last.from - 1, last.from + last.line.length) ===
        `\n${last.line}`
    )
      return last.from;
    const from = blockStartBefore(input.read(0, wantFrom), wantFrom);
    if (from > 0) {
      const line = input.read(
        from,
        Math.min(input.length, from + START_LINE_KEY),
      );
      const newline = line.indexOf("\n");
      this.lastStart = {
        from,
        line: newline < 0 ? line : line.slice(0, newline),
      };
    }
    return from;
  }

  createParse(
    input: Input,
    fragments: readonly TreeFragment[],
    ranges: readonly Range[],
  ): PartialParse {
    const cx = ParseContext.get();
    const length = input.length;
    const whole =
      ranges.length === 1 && ranges[0].from === 0 && ranges[0].to === length;
    if (!cx || !whole || length < WINDOW_MIN_LENGTH)
      return this.inner.createParse(input, fragments, ranges);
    const { viewport } = cx;
    const wantFrom = viewport.from - WINDOW_MARGIN;
    const from = this.windowStart(input, wantFrom);
    let to = Math.min(length, viewport.to + WINDOW_MARGIN);
    if (to < length) {
      // End at a line end, so the last line is not cut in two.
      const rest = input.read(to, Math.min(length, to + 4096));
      const newline = rest.indexOf("\n");
      to = newline < 0 ? Math.min(length, to + rest.length) : to + newline;
    }
    const window = { from, to };
    if (from > 0) markSkipped(cx, 0, from, window);
    if (to < length) markSkipped(cx, to, length, window);
    if (from === 0 && to === length)
      return this.inner.createParse(input, fragments, ranges);
    const inner = this.inner.createParse(
      new ShiftedInput(input, from, to - from),
      shiftFragments(fragments, from, to - from),
      [{ from: 0, to: to - from }],
    );
    return new WindowParse(inner, from, to, length);
  }
}

/** A parser that parses long documents around the viewport only (see above). */
export function windowedParser(inner: Parser): Parser {
  return new WindowedParser(inner);
}
