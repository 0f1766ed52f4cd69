// Syntax parsing of long notes around what is on screen only.
//
// The Markdown parser restarts at the top of the document after every edit
// and walks over every block before the edit, even when it reuses them, so in
// a note of a megabyte each keystroke paid for the whole text above it. For
// long documents this wrapper hands the parser only a window: the viewport
// with a margin on either side, starting at a line where a new top-level
// block begins. The rest is registered with the editor as skipped; when it
// scrolls into view the editor parses again, around the new viewport.
//
// A single block is parsed as a whole, from its first line, whatever was
// edited in it: a table of thousands of rows or a paragraph of hundreds of
// kilobytes cost a full parse per keystroke. When the viewport lies deep
// inside such a block, the window starts at a line inside it (see
// `hugeBlockWindow`).

import { ParseContext } from "@codemirror/language";
import {
  Parser,
  Tree,
  TreeFragment,
  type Input,
  type PartialParse,
} from "@lezer/common";
import {
  blockWindowEnd,
  blockWindowStart,
  type BlockStart,
} from "./hugeBlockWindow";

/** Documents shorter than this are parsed whole, as usual. */
export const WINDOW_MIN_LENGTH = 200_000;
/** Characters kept parsed before and after the viewport. */
export const WINDOW_MARGIN = 20_000;
/** Documents shorter than this are never parsed inside a block. */
export const BLOCK_DOC_MIN_LENGTH = 32_000;
/** Characters kept parsed before and after the viewport inside one long block. */
export const BLOCK_MARGIN = 2_000;
/** A window starts inside a block only when the block starts this much further up. */
export const BLOCK_WINDOW_MIN = 8_000;
/** How far past the viewport a window inside a block may look for its end. */
const BLOCK_END_SEARCH = 20_000;
/**
 * More text than the view can show with its margins (a 1080p screen shows up
 * to about 16,000 characters of long lines, a 1440p one about 26,000). A
 * wider viewport is the old one mapped over a large insertion: pasting 300 KB
 * into an empty note stretches it over the whole paste, and the table or
 * paragraph was parsed whole inside the paste's keystroke (150 ms).
 */
export const VIEWPORT_MAX = 60_000;

interface Range {
  from: number;
  to: number;
}

/**
 * The part of the document the view is about to show: the parse context's
 * viewport, or, when that is wider than any view (see `VIEWPORT_MAX`), the
 * stretch of it around the main cursor, where the view scrolls after a paste.
 * Whatever the view then shows outside it is parsed once it is in view.
 */
export function viewportToParse(
  viewport: Range,
  cursor: number,
  max = VIEWPORT_MAX,
): Range {
  if (viewport.to - viewport.from <= max) return viewport;
  const from = Math.min(
    Math.max(viewport.from, cursor - (max >> 1)),
    viewport.to - max,
  );
  return { from, to: from + max };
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
 * ranges. The inner tree starts `offset` into the document; the inner
 * parse's own positions are shifted by `inputOffset` (the same for a
 * shifted input, 0 for a parse of document ranges).
 */
class WindowParse implements PartialParse {
  constructor(
    private readonly inner: PartialParse,
    private readonly offset: number,
    private readonly inputOffset: number,
    private readonly end: number,
    private readonly documentLength: number,
  ) {}
  get parsedPos(): number {
    return this.inner.parsedPos + this.inputOffset;
  }
  get stoppedAt(): number | null {
    const at = this.inner.stoppedAt;
    return at === null ? null : at + this.inputOffset;
  }
  stopAt(pos: number): void {
    // The window ends before such a stop anyway.
    if (pos >= this.end) return;
    this.inner.stopAt(Math.max(0, pos - this.inputOffset));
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

const LIST_OR_QUOTE = /^(?:[-*+>]|\d{1,9}[.)])(?:[ \t]|$)/;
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
 * hold blank lines, after a blank line, not indented and not a list item or
 * quote. 0 when there is none.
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

  /**
   * The last start found inside a long block, with the first line of the
   * block and the line it starts at. Taken again while the viewport stays
   * near and both lines are where they were.
   */
  private lastBlock: {
    blockFrom: number;
    blockLine: string;
    start: BlockStart;
    line: string;
  } | null = null;

  constructor(private readonly inner: Parser) {
    super();
  }

  private lineAt(input: Input, from: number): string {
    const text = input.read(
      from,
      Math.min(input.length, from + START_LINE_KEY),
    );
    const newline = text.indexOf("\n");
    return newline < 0 ? text : text.slice(0, newline);
  }

  /** Whether `from` still starts a line reading `line`. */
  private stillAt(input: Input, from: number, line: string): boolean {
    return (
      (from === 0 || input.read(from - 1, from) === "\n") &&
      input.read(from, Math.min(input.length, from + line.length)) === line
    );
  }

  /**
   * Where a window inside one long block starts for a viewport whose lines
   * from `wantFrom` on must be parsed, or null when the block around
   * `wantFrom` starts near enough (or cannot be entered).
   */
  private blockStart(input: Input, wantFrom: number): BlockStart | null {
    const last = this.lastBlock;
    if (
      last &&
      last.start.from <= wantFrom &&
      last.start.from >= wantFrom - BLOCK_WINDOW_MIN &&
      this.stillAt(input, last.blockFrom, last.blockLine) &&
      this.stillAt(input, last.start.from, last.line)
    )
      return last.start;
    const blockFrom = this.windowStart(input, wantFrom);
    if (wantFrom - blockFrom < BLOCK_WINDOW_MIN) return null;
    const text = input.read(
      blockFrom,
      Math.min(input.length, wantFrom + START_LINE_KEY * 8),
    );
    const start = blockWindowStart(text, blockFrom, wantFrom);
    if (!start || start.from - blockFrom < BLOCK_WINDOW_MIN) return null;
    this.lastBlock = {
      blockFrom,
      blockLine: this.lineAt(input, blockFrom),
      start,
      line: this.lineAt(input, start.from),
    };
    return start;
  }

  /** The parse of a window inside a long block, or null when there is none. */
  private blockParse(
    cx: ParseContext,
    input: Input,
    viewport: Range,
  ): PartialParse | null {
    const length = input.length;
    const start = this.blockStart(input, viewport.from - BLOCK_MARGIN);
    if (!start) return null;
    const wantTo = Math.max(start.from, viewport.to + BLOCK_MARGIN);
    const readTo = Math.min(length, wantTo + BLOCK_END_SEARCH);
    const to = blockWindowEnd(
      input.read(start.from, readTo),
      start.from,
      start.header !== null,
      wantTo,
      readTo === length,
    );
    if (to === null) return null;
    const ranges = start.header
      ? [start.header, { from: start.from, to }]
      : [{ from: start.from, to }];
    const window = { from: ranges[0].from, to };
    markSkipped(cx, 0, start.from, window);
    if (to < length) markSkipped(cx, to, length, window);
    // No fragments: nothing inside a single block can be reused.
    return new WindowParse(
      this.inner.createParse(input, [], ranges),
      ranges[0].from,
      0,
      to,
      length,
    );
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
    if (!cx || !whole || length < BLOCK_DOC_MIN_LENGTH)
      return this.inner.createParse(input, fragments, ranges);
    const viewport = viewportToParse(cx.viewport, cx.state.selection.main.head);
    const inBlock = this.blockParse(cx, input, viewport);
    if (inBlock) return inBlock;
    if (length < WINDOW_MIN_LENGTH)
      return this.inner.createParse(input, fragments, ranges);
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
    return new WindowParse(inner, from, from, to, length);
  }
}

/** A parser that parses long documents around the viewport only (see above). */
export function windowedParser(inner: Parser): Parser {
  return new WindowedParser(inner);
}
