/**
 * Splits a Markdown document into top-level blocks that parse the same on
 * their own as inside the whole document, so that each block can be parsed
 * and rendered separately and reused while its text is unchanged.
 *
 * A block boundary is placed only at a blank line followed by a line that
 * starts in column 1, and never
 * - inside a fenced code block or an HTML block that runs to an end marker
 *   (`<script>`, `<pre>`, `<style>`, `<textarea>`, comments, `<?…?>`,
 *   `<!X…>`, CDATA),
 * - between items of a list (a list marker in column 1 after a blank line
 *   continues the list, keeping its looseness and numbering),
 * - while an HTML element opened in raw HTML is still open (an unclosed
 *   `<div>` or `<b>` wraps or formats the Markdown after it).
 * Content indented after a blank line (list item continuations, indented
 * code) always stays with the block before it. When unsure the scanner keeps
 * lines together, which is always correct, only slower.
 *
 * It also collects what a block may need from the rest of the document: link
 * reference definitions and footnote labels.
 */

import { readDefinitions, type DefinitionReader } from "./linkDefinitions";

export interface MarkdownBlock {
  /** Source text of the block, without trailing blank lines. */
  text: string;
  /** 1-based line of the block's first line in the document. */
  line: number;
  /** Number of lines in `text`. */
  lineCount: number;
}

export interface SplitDocument {
  blocks: MarkdownBlock[];
  /** Link reference definitions by normalized label, each as one line `[label]: <dest> "title"`; the first of a label counts. */
  definitions: Map<string, string>;
  /** Normalized labels of footnote definitions. */
  footnoteLabels: Set<string>;
  /** True when the last block ends inside a fenced code block or a multi-line HTML block. */
  lastBlockOpen: boolean;
}

interface Fence {
  char: string;
  length: number;
}

const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})(.*)$/;
const FENCE_CLOSE = /^ {0,3}(`{3,}|~{3,})[ \t]*\r?$/;
const LIST_MARKER = /^(?:[-+*]|\d{1,9}[.)])(?:[ \t]|\r?$)/;

// HTML blocks that end at the next blank line: a known block-level tag at the
// start of the line (may interrupt a paragraph), or any single complete tag
// alone on its line (only after a blank line here; it cannot interrupt a
// paragraph). Inside them no fence or other block starts.
const HTML_UNTIL_BLANK =
  /^ {0,3}<\/?(?:address|article|aside|base|basefont|blockquote|body|caption|center|col|colgroup|dd|details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|frame|frameset|h[1-6]|head|header|hr|html|iframe|legend|li|link|main|menu|menuitem|nav|noframes|ol|optgroup|option|p|param|search|section|summary|table|tbody|td|tfoot|th|thead|title|tr|track|ul)(?:[ \t>]|\/>|\r?$)/i;
const HTML_SINGLE_TAG_LINE =
  /^ {0,3}(?:<(?!(?:script|style|pre|textarea)[\s/>])[A-Za-z][A-Za-z0-9-]*(?:\s+[A-Za-z_:][\w.:-]*(?:\s*=\s*(?:[^\s"'=<>`]+|'[^']*'|"[^"]*"))?)*\s*\/?>|<\/[A-Za-z][A-Za-z0-9-]*\s*>)[ \t]*\r?$/i;

const HTML_BLOCKS: ReadonlyArray<readonly [RegExp, RegExp]> = [
  [
    /^ {0,3}<(?:script|pre|style|textarea)(?=[ \t>]|\r?$)/i,
    /<\/(?:script|pre|style|textarea)>/i,
  ],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
  [/^ {0,3}<![A-Za-z]/, />/],
];

// Elements that never stay open: void elements, and those whose end tag the
// HTML parser implies at the next block anyway.
const SELF_CLOSING = new Set(
  (
    "area base br col embed hr img input link meta param source track wbr " +
    "p li dt dd rt rp optgroup option colgroup caption thead tbody tfoot tr td th html head body"
  ).split(" "),
);
// Elements that stay open past the end of a paragraph when opened inside one:
// formatting elements (the HTML parser reopens them in the next paragraph) and
// block elements (they close the paragraph and stay open themselves). Other
// elements opened inside a paragraph end with it.
const LEAKY = new Set(
  (
    "a b big code em font i nobr s small strike strong tt u " +
    "address article aside blockquote center details dialog dir div dl fieldset figcaption figure " +
    "footer form frameset h1 h2 h3 h4 h5 h6 header iframe legend main menu nav noframes ol " +
    "search section summary table ul"
  ).split(" "),
);
const MARKUP = /<!--|-->|<(\/?)([A-Za-z][A-Za-z0-9-]*)(?:[\s/][^<>]*?)?(\/?)>/g;
const HTML_LINE_START = /^ {0,3}</;
const CODE_SPAN = /(`+)[^`]*?\1/g;

const FOOTNOTE_DEFINITION = /^[ \t>]*\[\^([^\]\s]+)\]:/;

/** Label normalization as Markdown parsers compare reference labels. */
export function normalizeLabel(label: string): string {
  return label
    .replace(/[\t\n\r ]+/g, " ")
    .trim()
    .toLowerCase()
    .toUpperCase();
}

function isBlank(line: string): boolean {
  for (let i = 0; i < line.length; i++) {
    const c = line.charCodeAt(i);
    if (c !== 32 && c !== 9 && c !== 13) return false;
  }
  return true;
}

function leadingSpaces(line: string): number {
  let n = 0;
  while (n < line.length && line.charCodeAt(n) === 32) n++;
  if (n < line.length && line.charCodeAt(n) === 9) return 4;
  return n;
}

function openFence(line: string): Fence | null {
  const match = FENCE_OPEN.exec(line);
  if (!match) return null;
  const run = match[1];
  // A backtick run followed by more backticks on the line is inline code.
  if (run[0] === "`" && match[2].includes("`")) return null;
  return { char: run[0], length: run.length };
}

function closesFence(line: string, fence: Fence): boolean {
  const match = FENCE_CLOSE.exec(line);
  return (
    match !== null &&
    match[1][0] === fence.char &&
    match[1].length >= fence.length
  );
}

/** Returns the end marker of a multi-line HTML block starting on this line, or null. */
function openHtmlBlock(line: string): RegExp | null {
  if (line.indexOf("<") === -1) return null;
  for (const [start, end] of HTML_BLOCKS) {
    const match = start.exec(line);
    if (match) return end.test(line.slice(match[0].length)) ? null : end;
  }
  return null;
}

/**
 * Raw HTML elements left open so far, by name, and whether an HTML comment is
 * open (it hides the tags after it). A closing tag closes only an element of
 * its name that is open.
 */
class OpenElements {
  private counts = new Map<string, number>();
  private total = 0;
  private inComment = false;

  get depth(): number {
    return this.total + (this.inComment ? 1 : 0);
  }

  /**
   * Takes in the tags of a line. On a line that may start an HTML block (it
   * begins with "<") every element counts; elsewhere only those that outlive
   * the paragraph they are written in.
   */
  scan(line: string): void {
    if (line.indexOf("<") === -1 && !this.inComment) return;
    const text = line.indexOf("`") === -1 ? line : line.replace(CODE_SPAN, "");
    const blockStart = HTML_LINE_START.test(text);
    MARKUP.lastIndex = 0;
    for (let match = MARKUP.exec(text); match; match = MARKUP.exec(text)) {
      const token = match[0];
      if (this.inComment) {
        if (token === "-->") this.inComment = false;
        continue;
      }
      if (token === "<!--") {
        this.inComment = true;
        continue;
      }
      if (token === "-->") continue;
      const name = match[2].toLowerCase();
      if (SELF_CLOSING.has(name) || match[3] === "/") continue;
      if (!blockStart && !LEAKY.has(name)) continue;
      const open = this.counts.get(name) ?? 0;
      if (match[1] !== "/") {
        this.counts.set(name, open + 1);
        this.total++;
      } else if (open > 0) {
        this.counts.set(name, open - 1);
        this.total--;
      }
    }
  }
}

/**
 * Splits `text` into blocks. `definitionsOf` reads the link reference
 * definitions of a block (a caller that splits often may remember them per
 * block text).
 */
export function splitMarkdownBlocks(
  text: string,
  definitionsOf: DefinitionReader = readDefinitions,
): SplitDocument {
  const blocks: MarkdownBlock[] = [];
  const definitions = new Map<string, string>();
  const footnoteLabels = new Set<string>();

  let fence: Fence | null = null;
  let htmlEnd: RegExp | null = null;
  let htmlUntilBlank = false;
  const openElements = new OpenElements();
  let inList = false;

  let blockStart = -1; // char offset of the current block's first line
  let blockLine = 0; // 1-based line of that first line
  let lastContentEnd = 0; // char offset just past the last non-blank line
  let lastContentLine = 0;
  let previousBlank = true;

  const closeBlock = () => {
    if (blockStart === -1) return;
    blocks.push({
      text: text.slice(blockStart, lastContentEnd),
      line: blockLine,
      lineCount: lastContentLine - blockLine + 1,
    });
    blockStart = -1;
  };

  let offset = 0;
  let lineNumber = 0;
  while (offset <= text.length) {
    let end = text.indexOf("\n", offset);
    if (end === -1) end = text.length;
    const line = text.slice(offset, end);
    lineNumber++;

    if (isBlank(line)) {
      previousBlank = true;
      htmlUntilBlank = false;
    } else {
      const inCode = fence !== null || htmlEnd !== null;
      if (
        !inCode &&
        previousBlank &&
        openElements.depth === 0 &&
        leadingSpaces(line) === 0 &&
        !(inList && LIST_MARKER.test(line))
      ) {
        closeBlock();
        inList = false;
      }
      if (blockStart === -1) {
        blockStart = offset;
        blockLine = lineNumber;
      }

      if (fence) {
        if (closesFence(line, fence)) fence = null;
      } else if (htmlEnd) {
        if (htmlEnd.test(line)) htmlEnd = null;
      } else if (htmlUntilBlank) {
        openElements.scan(line);
      } else {
        const indent = leadingSpaces(line);
        fence = indent < 4 ? openFence(line) : null;
        if (!fence) {
          htmlEnd = indent < 4 ? openHtmlBlock(line) : null;
          htmlUntilBlank =
            !htmlEnd &&
            (HTML_UNTIL_BLANK.test(line) ||
              (previousBlank && HTML_SINGLE_TAG_LINE.test(line)));
          if (!htmlEnd && (indent < 4 || inList)) {
            openElements.scan(line);
          }
          if (indent === 0 && LIST_MARKER.test(line)) inList = true;

          if (line.indexOf("[^") !== -1) {
            const note = FOOTNOTE_DEFINITION.exec(line);
            if (note) footnoteLabels.add(normalizeLabel(note[1]));
          }
        }
      }
      previousBlank = false;
      lastContentEnd = line.endsWith("\r") ? end - 1 : end;
      lastContentLine = lineNumber;
    }
    offset = end + 1;
  }
  if (fence !== null || htmlEnd !== null) {
    // A block left open runs to the end of the text, blank lines included.
    lastContentEnd = text.length;
    lastContentLine = lineNumber;
  }
  closeBlock();
  for (const block of blocks) {
    for (const [label, line] of definitionsOf(block.text)) {
      if (!definitions.has(label)) definitions.set(label, line);
    }
  }
  return {
    blocks,
    definitions,
    footnoteLabels,
    lastBlockOpen: fence !== null || htmlEnd !== null,
  };
}

// A label may hold escaped brackets and line endings.
const BRACKETED = /\[((?:[^[\]\\]|\\[^]){1,999})\]/g;
const FOOTNOTE_CALL = /\[\^([^\]\s]+)\]/g;

/**
 * The definitions a block refers to but may not hold itself: link reference
 * definitions whose label appears in brackets in the block, and a stand-in
 * definition for each footnote label it calls (so the call is recognised; the
 * footnote's text is taken from its own block). Empty when nothing applies.
 */
export function blockContext(block: string, doc: SplitDocument): string {
  if (block.indexOf("[") === -1) return "";
  const lines: string[] = [];
  if (doc.definitions.size > 0) {
    const seen = new Set<string>();
    BRACKETED.lastIndex = 0;
    for (let m = BRACKETED.exec(block); m; m = BRACKETED.exec(block)) {
      const label = normalizeLabel(m[1]);
      const def = doc.definitions.get(label);
      if (def !== undefined && !seen.has(label)) {
        seen.add(label);
        lines.push(def);
      }
    }
  }
  if (doc.footnoteLabels.size > 0 && block.indexOf("[^") !== -1) {
    const seen = new Set<string>();
    FOOTNOTE_CALL.lastIndex = 0;
    for (let m = FOOTNOTE_CALL.exec(block); m; m = FOOTNOTE_CALL.exec(block)) {
      const label = normalizeLabel(m[1]);
      if (doc.footnoteLabels.has(label) && !seen.has(label)) {
        seen.add(label);
        lines.push(`[^${m[1]}]: -`);
      }
    }
  }
  return lines.join("\n");
}
