// Line-by-line reading of Markdown that tells where a long paragraph or table
// may be cut, so that a piece parses as it would inside the whole block:
// which lines end a paragraph or change its meaning, which can start one,
// and what inline syntax is still open at the end of a line.

const SPACE = 32;
const TAB = 9;
const CR = 13;
const NEWLINE = 10;

export const DELIMITER_ROW =
  /^(?:\s*\|)?(?:\s*:?-+:?\s*\|)+(?:\s*:?-+:?\s*)?\r?$/;
// Lines that end a paragraph or table, or change what the lines before them are.
export const INTERRUPTS =
  /^ {0,3}(?:#{1,6}(?:[ \t]|\r?$)|>|`{3,}|~{3,}|[-*+](?:[ \t]|\r?$)|\d{1,9}[.)](?:[ \t]|\r?$)|<|=+[ \t]*\r?$|-+[ \t]*\r?$|(?:[*_-][ \t]*){3,}\r?$)/;

export function isBlank(text: string, from: number, to: number): boolean {
  for (let i = from; i < to; i++) {
    const c = text.charCodeAt(i);
    if (c !== SPACE && c !== TAB && c !== CR) return false;
  }
  return true;
}

export function endOfLine(text: string, from: number): number {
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
export class InlineBalance {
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
export function plainStart(line: string): boolean {
  let i = 0;
  while (i < line.length && line.charCodeAt(i) === SPACE) i++;
  if (i > 3 || i >= line.length) return false;
  const c = line[i];
  // A link reference definition or a table row where the paragraph had text.
  return c !== "[" && c !== "|" && c !== "\t" && !INTERRUPTS.test(line);
}
