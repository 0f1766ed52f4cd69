import type {
  AlignType,
  BlockContent,
  Blockquote,
  Code,
  Heading,
  List,
  ListItem,
  Paragraph,
  PhrasingContent,
  Root,
  RootContent,
  Table,
  TableCell,
  TableRow,
  Text,
} from "mdast";
import { classifyCharacter } from "micromark-util-classify-character";
import { normalizeIdentifier } from "micromark-util-normalize-identifier";

/**
 * A direct parser for the blocks most notes are made of: paragraphs, ATX
 * headings, fenced code, rules, tight lists (with task items), single
 * paragraph quotes, one-line footnote definitions and tables, whose text uses emphasis, strong, strikethrough,
 * code spans, inline links and images, footnote calls, literal web addresses
 * and simple inline HTML tags.
 *
 * It builds the same mdast tree the general CommonMark parser builds, at a
 * fraction of its cost. Anything outside that set (or any construct whose
 * reading depends on rules it does not implement) makes it give up and
 * return null; the caller then uses the general parser. Giving up is always
 * safe, so the checks below are deliberately strict.
 */

/** Thrown (never escapes this module) when the block needs the general parser. */
const GIVE_UP = new Error("not a simple block");

function giveUp(): never {
  throw GIVE_UP;
}

interface Options {
  /** Footnote labels defined in the document, normalized. */
  footnotes: Set<string>;
  /** Literal web addresses are recognised (the block mentions one). */
  autolinks: boolean;
  /** `~` marks strikethrough (the block contains one). */
  strike: boolean;
}

/**
 * Parses `text`, a top-level block, when it is simple enough. `context` is
 * what the document adds for the block (link definitions and footnote
 * labels, one per line). Returns the tree or null.
 */
export function parseSimpleBlock(text: string, context: string): Root | null {
  if (/[\r\0]/.test(text)) return null;
  const fence = FENCE.exec(text.split("\n", 1)[0]);
  if (fence) {
    // Fenced code keeps its lines as written, whatever they hold.
    try {
      const code = fencedCode(text.split("\n"), fence[1], fence[2]);
      return { type: "root", children: [code] };
    } catch (error) {
      if (error === GIVE_UP) return null;
      throw error;
    }
  }
  // Tabs, byte order marks, character references and addresses that could
  // be e-mail links all need the general rules.
  if (/[\t@\uFEFF]|&[#\w]/.test(text)) return null;
  const options: Options = {
    footnotes: footnoteLabels(context),
    autolinks: /www\.|https?:\/\//i.test(text),
    strike: text.includes("~"),
  };
  try {
    const node = block(text.split("\n"), options);
    return { type: "root", children: [node] };
  } catch (error) {
    if (error === GIVE_UP) return null;
    throw error;
  }
}

function footnoteLabels(context: string): Set<string> {
  const labels = new Set<string>();
  if (context === "") return labels;
  for (const line of context.split("\n")) {
    const match = /^\[\^(.*)\]: -$/.exec(line);
    if (match) labels.add(normalizeIdentifier(match[1]));
  }
  return labels;
}

// ------------------------------------------------------------------ blocks

const FENCE = /^(`{3,}|~{3,})([^`]*)$/;
const RULE = /^([-*_])(?: *\1){2,} *$/;
const ATX = /^(#{1,6})(?: +(.*))?$/;
const ITEM = /^([-+*]|(\d{1,9})[.)]) (?! )(.*)$/;
const FOOTNOTE_DEFINITION = /^\[\^([\w-]+)\]: (?! )(.+)$/;
const TASK = /^\[([ xX])\] (?! )(.*)$/;
/** Line starts that may begin (or interrupt with) another kind of block. */
const BLOCK_START = /^(?:[#>*+=`~<|:_ -]|\d{1,9}[.)]|\[\^?[^\]]*\]:)/;

function block(lines: string[], options: Options): RootContent {
  const first = lines[0];
  if (first === "" || first[0] === " " || FENCE.test(first)) giveUp();
  for (const line of lines) if (line.endsWith(" ")) giveUp();
  if (lines.length === 1) {
    if (RULE.test(first)) return { type: "thematicBreak" };
    const note = FOOTNOTE_DEFINITION.exec(first);
    if (note) {
      return {
        type: "footnoteDefinition",
        identifier: normalizeIdentifier(note[1]).toLowerCase(),
        label: note[1],
        children: [paragraph([note[2]], options)],
      };
    }
    const atx = ATX.exec(first);
    if (atx) return heading(first, atx[1].length, atx[2] ?? "", options);
  }
  if (first[0] === ">") return blockquote(lines, options);
  if (ITEM.test(first)) return list(lines, options);
  if (first.includes("|") && lines.length > 1 && lines[1].includes("|"))
    return table(lines, options);
  return paragraph(lines, options);
}

function fencedCode(lines: string[], marker: string, infoText: string): Code {
  if (lines.length < 2) giveUp();
  if (/[\\&\t]/.test(infoText)) giveUp();
  const closing = new RegExp(`^ {0,3}${marker[0]}{${marker.length},} *$`);
  const last = lines.length - 1;
  if (!closing.test(lines[last])) giveUp();
  for (let i = 1; i < last; i++) {
    // An earlier closing fence, or one indented the way only this check skips.
    if (/^ *(`{3,}|~{3,}) *$/.test(lines[i])) giveUp();
  }
  const info = infoText.trim();
  const space = info.search(/ /);
  const lang = info === "" ? null : space < 0 ? info : info.slice(0, space);
  const meta = space < 0 ? null : info.slice(space).trim() || null;
  return { type: "code", lang, meta, value: lines.slice(1, last).join("\n") };
}

function heading(
  line: string,
  depth: number,
  rest: string,
  options: Options,
): Heading {
  // A closing run of `#` after a space (or alone) is not content.
  const content = rest.replace(/(?:^| +)#+$/, "").trim();
  return {
    type: "heading",
    depth: depth as Heading["depth"],
    children:
      content === "" ? [] : phrasing(content, 0, content.length, options),
    position: {
      start: { line: 1, column: 1, offset: 0 },
      end: { line: 1, column: line.length + 1, offset: line.length },
    },
  };
}

function paragraph(lines: string[], options: Options): Paragraph {
  const text: string[] = [];
  for (let i = 0; i < lines.length; i++) {
    const line = i === 0 ? lines[0] : lines[i].trimStart();
    if (line === "" || BLOCK_START.test(line)) giveUp();
    text.push(line);
  }
  const source = text.join("\n");
  return {
    type: "paragraph",
    children: phrasing(source, 0, source.length, options),
  };
}

function blockquote(lines: string[], options: Options): Blockquote {
  const inner = lines.map((line) => {
    if (line[0] !== ">") giveUp();
    return line[1] === " " ? line.slice(2) : line.slice(1);
  });
  if (inner[0] === "" || inner[0][0] === " ") giveUp();
  return { type: "blockquote", children: [paragraph(inner, options)] };
}

interface ItemStart {
  bullet: string;
  ordered: boolean;
  start: number | null;
  indent: number;
  content: string;
}

function itemStart(line: string): ItemStart | null {
  const match = ITEM.exec(line);
  if (!match) return null;
  const marker = match[1];
  const ordered = match[2] !== undefined;
  return {
    bullet: ordered ? marker[marker.length - 1] : marker,
    ordered,
    start: ordered ? Number(match[2]) : null,
    indent: marker.length + 1,
    content: match[3],
  };
}

/** A tight list whose items hold a paragraph and at most one nested list. */
function list(lines: string[], options: Options): List {
  const first = itemStart(lines[0])!;
  // A rule written with list markers is a rule.
  if (RULE.test(lines[0])) giveUp();
  const items: ListItem[] = [];
  let i = 0;
  while (i < lines.length) {
    const start = itemStart(lines[i]);
    if (
      !start ||
      start.bullet !== first.bullet ||
      start.ordered !== first.ordered ||
      RULE.test(lines[i])
    )
      giveUp();
    const body = [start.content];
    const pad = " ".repeat(start.indent);
    for (i++; i < lines.length && !itemStart(lines[i]); i++) {
      if (!lines[i].startsWith(pad)) giveUp();
      body.push(lines[i].slice(start.indent));
    }
    items.push(listItem(body, options));
  }
  return {
    type: "list",
    ordered: first.ordered,
    start: first.start,
    spread: false,
    children: items,
  };
}

function listItem(body: string[], options: Options): ListItem {
  let checked: boolean | null = null;
  const task = TASK.exec(body[0]);
  if (task) {
    checked = task[1] !== " ";
    body[0] = task[2];
  }
  let end = 1;
  while (end < body.length && !itemStart(body[end])) {
    // Deeper indentation could be anything from lazy text to a nested block.
    if (body[end][0] === " ") giveUp();
    end++;
  }
  const children: BlockContent[] = [paragraph(body.slice(0, end), options)];
  if (end < body.length) {
    const nested = list(body.slice(end), options);
    // Only these lists may interrupt a paragraph.
    if (nested.ordered && nested.start !== 1) giveUp();
    children.push(nested);
  }
  return { type: "listItem", spread: false, checked, children };
}

function splitRow(line: string): string[] {
  if (line.includes("\\")) giveUp();
  let row = line.trim();
  if (row.startsWith("|")) row = row.slice(1);
  if (row.endsWith("|")) row = row.slice(0, -1);
  return row.split("|");
}

/** Lines a table row may not start with: they begin other blocks. */
const NOT_A_ROW = /^(?:[#>=`~<*+_ -]|\d{1,9}[.)])/;

function table(lines: string[], options: Options): Table {
  if (
    lines.some(
      (line, i) => (i !== 1 && NOT_A_ROW.test(line)) || !line.includes("|"),
    )
  )
    giveUp();
  const head = splitRow(lines[0]);
  const delimiter = splitRow(lines[1]);
  if (head.length !== delimiter.length) giveUp();
  const align: AlignType[] = delimiter.map((cell) => {
    const marker = cell.trim();
    if (!/^:?-+:?$/.test(marker)) giveUp();
    const left = marker.startsWith(":");
    const right = marker.endsWith(":");
    return left && right ? "center" : left ? "left" : right ? "right" : null;
  });
  const row = (cells: string[]): TableRow => {
    if (cells.length !== head.length) giveUp();
    return { type: "tableRow", children: cells.map(tableCell) };
  };
  const tableCell = (raw: string): TableCell => {
    // A marker right against a pipe is read with the pipe as its neighbour.
    if (/^[*_~]|[*_~]$/.test(raw)) giveUp();
    const content = raw.trim();
    return {
      type: "tableCell",
      children:
        content === "" ? [] : phrasing(content, 0, content.length, options),
    };
  };
  return {
    type: "table",
    align,
    children: [row(head), ...lines.slice(2).map((line) => row(splitRow(line)))],
  };
}

// ------------------------------------------------------------------ inline

/** An emphasis or strikethrough marker run, before matching. */
interface Run {
  type: "run";
  marker: number;
  size: number;
  open: boolean;
  close: boolean;
}

type Piece = PhrasingContent | Run;

const ASCII_PUNCTUATION = /[!-/:-@[-`{-~]/;
const OPEN_TAG =
  /^<[A-Za-z][A-Za-z0-9-]*(?: +[A-Za-z_:][\w.:-]*(?: *= *(?:[^ \n"'=<>`]+|'[^'\n]*'|"[^"\n]*"))?)* *\/?>/;
const CLOSE_TAG = /^<\/[A-Za-z][A-Za-z0-9-]* *>/;
const DESTINATION = /^\(([^\s()<>\\`&]*)(?: "([^"\\&\n]*)")?\)/;
const LABEL = /^[^[\]`<\\\n!]*\]/;

/** 1: space or edge of the text, 2: punctuation or symbol, 0: anything else. */
function charClass(source: string, index: number): 0 | 1 | 2 {
  if (index < 0 || index >= source.length) return 1;
  // Code units, as the general parser reads them.
  return (classifyCharacter(source.charCodeAt(index)) ?? 0) as 0 | 1 | 2;
}

/** Characters at which inline parsing has something to decide. */
const SPECIAL = new Uint8Array(128);
for (const char of "\\*_~`![]<hwHW") SPECIAL[char.charCodeAt(0)] = 1;

/**
 * Inline content of `source` between `from` and `to`. Markers at the edges
 * see the characters just outside as their neighbours, as they do in the
 * text the content came from.
 */
function phrasing(
  source: string,
  from: number,
  to: number,
  options: Options,
  inLink = false,
): PhrasingContent[] {
  const pieces: Piece[] = [];
  let text = "";
  let firstAttention = -1;
  let firstStrike = -1;
  const flush = () => {
    if (text !== "") pieces.push({ type: "text", value: text });
    text = "";
  };
  const neighbour = (index: number) => charClass(source, index);

  let i = from;
  while (i < to) {
    let plain = i;
    while (plain < to) {
      const c = source.charCodeAt(plain);
      if (c < 128 && SPECIAL[c]) break;
      plain++;
    }
    if (plain > i) {
      text += source.slice(i, plain);
      i = plain;
      if (i >= to) break;
    }
    const char = source[i];
    const code = source.charCodeAt(i);
    if (char === "\\") {
      const next = source[i + 1];
      if (i + 1 < to && ASCII_PUNCTUATION.test(next)) {
        if (next === "~") giveUp();
        text += next;
        i += 2;
      } else {
        if (i + 1 < to && next === "\n") giveUp();
        text += char;
        i++;
      }
      continue;
    }
    if (char === "*" || char === "_") {
      let end = i;
      while (end < to && source[end] === char) end++;
      const before = i === 0 ? 1 : neighbour(i - 1);
      const after = end >= source.length ? 1 : neighbour(end);
      const loosePrev = options.strike && i > 0 && source[i - 1] === "~";
      const looseNext = options.strike && source[end] === "~";
      const open = !after || (after === 2 && !!before) || looseNext;
      const close = !before || (before === 2 && !!after) || loosePrev;
      flush();
      if (firstAttention < 0) firstAttention = i;
      pieces.push({
        type: "run",
        marker: code,
        size: end - i,
        open: char === "*" ? open : open && (!!before || !close),
        close: char === "*" ? close : close && (!!after || !open),
      });
      i = end;
      continue;
    }
    if (char === "~" && options.strike) {
      let end = i;
      while (end < to && source[end] === "~") end++;
      if (end - i > 2) {
        text += source.slice(i, end);
        i = end;
        continue;
      }
      const before = i === 0 ? 1 : neighbour(i - 1);
      const after = end >= source.length ? 1 : neighbour(end);
      flush();
      if (firstStrike < 0) firstStrike = i;
      pieces.push({
        type: "run",
        marker: code,
        size: end - i,
        open: !after || (after === 2 && !!before),
        close: !before || (before === 2 && !!after),
      });
      i = end;
      continue;
    }
    if (char === "`") {
      let end = i;
      while (end < to && source[end] === "`") end++;
      const size = end - i;
      const close = closingBackticks(source, end, to, size);
      if (close < 0) {
        text += source.slice(i, end);
        i = end;
        continue;
      }
      let value = source.slice(end, close);
      if (value.includes("\n")) giveUp();
      if (
        value.length > 2 &&
        value[0] === " " &&
        value[value.length - 1] === " " &&
        value.trim() !== ""
      )
        value = value.slice(1, -1);
      flush();
      pieces.push({ type: "inlineCode", value });
      i = close + size;
      continue;
    }
    if (char === "!" && source[i + 1] === "[") {
      if (inLink) giveUp();
      const label = LABEL.exec(source.slice(i + 2, to));
      if (!label || /[*_~]/.test(label[0])) giveUp();
      const after = i + 2 + label[0].length;
      const destination = DESTINATION.exec(source.slice(after, to));
      if (!destination) giveUp();
      flush();
      pieces.push({
        type: "image",
        title: destination[2] ?? null,
        url: destination[1],
        alt: label[0].slice(0, -1),
      });
      i = after + destination[0].length;
      continue;
    }
    if (char === "[") {
      if (inLink) giveUp();
      const call = /^\[\^([\w-]+)\]/.exec(source.slice(i, to));
      if (call) {
        const next = source[i + call[0].length];
        if (
          !options.footnotes.has(normalizeIdentifier(call[1])) ||
          next === "(" ||
          next === "[" ||
          next === ":"
        )
          giveUp();
        flush();
        pieces.push({
          type: "footnoteReference",
          identifier: normalizeIdentifier(call[1]).toLowerCase(),
          label: call[1],
        });
        i += call[0].length;
        continue;
      }
      const label = LABEL.exec(source.slice(i + 1, to));
      if (!label || label[0][0] === "^") giveUp();
      const labelEnd = i + label[0].length; // index of "]"
      const destination = DESTINATION.exec(source.slice(labelEnd + 1, to));
      if (!destination) giveUp();
      flush();
      // Markers inside the link text are matched among themselves.
      pieces.push({
        type: "link",
        title: destination[2] ?? null,
        url: destination[1],
        children: phrasing(source, i + 1, labelEnd, options, true),
      });
      i = labelEnd + 1 + destination[0].length;
      continue;
    }
    if (char === "]") giveUp();
    if (char === "<") {
      const rest = source.slice(i, to);
      const tag = OPEN_TAG.exec(rest) ?? CLOSE_TAG.exec(rest);
      if (!tag) giveUp();
      flush();
      pieces.push({ type: "html", value: tag[0] });
      i += tag[0].length;
      continue;
    }
    if (
      options.autolinks &&
      (char === "h" || char === "w" || char === "H" || char === "W")
    ) {
      const end = literalAddress(source, i, to, inLink);
      if (end > i) {
        flush();
        const value = source.slice(i, end);
        pieces.push({
          type: "link",
          title: null,
          url: char === "w" ? `http://${value}` : value,
          children: [{ type: "text", value }],
        });
        i = end;
        continue;
      }
    }
    text += char;
    i++;
  }
  flush();

  const order: number[] =
    firstStrike >= 0 && (firstAttention < 0 || firstStrike < firstAttention)
      ? [126, 42]
      : [42, 126];
  return finish(resolve(pieces, order));
}

function closingBackticks(
  source: string,
  from: number,
  to: number,
  size: number,
): number {
  let i = from;
  while (i < to) {
    const at = source.indexOf("`", i);
    if (at < 0 || at >= to) return -1;
    let end = at;
    while (end < to && source[end] === "`") end++;
    if (end - at === size) return at;
    i = end;
  }
  return -1;
}

const TRAIL = new Set(["!", '"', "'", "*", ",", ".", ":", ";", "?", "_", "~"]);

/** True when the characters from `at` are trailing punctuation up to a space, `<` or the end. */
function isTrail(source: string, at: number, to: number): boolean {
  let i = at;
  while (i < to && TRAIL.has(source[i])) i++;
  if (i < to && (source[i] === "&" || source[i] === "]" || source[i] === ")"))
    giveUp();
  return i >= to || source[i] === "<" || /\s/.test(source[i]);
}

/**
 * End of a literal web address (`www.…`, `http://…`, `https://…`) that
 * starts at `at`, or `at` when there is none. Addresses that the general
 * rules would read in some other way make the parse give up.
 */
function literalAddress(
  source: string,
  at: number,
  to: number,
  inLink: boolean,
): number {
  const rest = source.slice(at, Math.min(to, at + 8));
  const www = rest.startsWith("www.");
  const protocol = /^https?:\/\//.exec(rest);
  if (!www && !protocol) {
    if (/^(?:www\.|https?:\/\/)/i.test(rest)) giveUp();
    return at;
  }
  const previous = at > 0 ? source[at - 1] : "";
  if (inLink) giveUp();
  if (previous !== "" && previous !== " " && previous !== "\n") {
    // Letters before an address keep it text for both rules; anything
    // else is read by rules not repeated here.
    if (/[A-Za-z]/.test(previous)) return at;
    giveUp();
  }
  // Domain: letters, digits, "-" and "." (a "." that starts the trail ends it).
  let i = at + (protocol ? protocol[0].length : 0);
  const domainStart = i;
  while (i < to) {
    const c = source[i];
    if (c === ".") {
      if (isTrail(source, i, to)) break;
      i++;
      continue;
    }
    if (/[A-Za-z0-9-]/.test(c)) {
      i++;
      continue;
    }
    if (/[\s/?#:<]/.test(c) || (TRAIL.has(c) && c !== "_")) break;
    giveUp();
  }
  if (i === domainStart || source[domainStart] === ".") giveUp();
  if (www && !/\.[^.]/.test(source.slice(at + 3, i))) giveUp();
  // Path: everything up to a space, with trailing punctuation left out.
  while (i < to) {
    const c = source[i];
    if (c === "<" || /\s/.test(c)) break;
    if (TRAIL.has(c) && isTrail(source, i, to)) break;
    if ("()[]&`*~\\".includes(c)) giveUp();
    i++;
  }
  return i;
}

/** Matches marker runs into emphasis, strong and strikethrough. */
function resolve(pieces: Piece[], order: number[]): Piece[] {
  let result = pieces;
  for (const marker of order)
    result = marker === 126 ? resolveStrike(result) : resolveAttention(result);
  return result;
}

const INSIDE = [42, 126];

function isRun(piece: Piece | undefined): piece is Run {
  return piece !== undefined && piece.type === "run";
}

function resolveAttention(pieces: Piece[]): Piece[] {
  let i = 0;
  while (i < pieces.length) {
    const closer = pieces[i];
    if (!isRun(closer) || closer.marker === 126 || !closer.close) {
      i++;
      continue;
    }
    let matched = false;
    for (let o = i - 1; o >= 0; o--) {
      const opener = pieces[o];
      if (!isRun(opener) || opener.marker !== closer.marker || !opener.open)
        continue;
      if (
        (opener.close || closer.open) &&
        closer.size % 3 &&
        !((opener.size + closer.size) % 3)
      )
        continue;
      const use = opener.size > 1 && closer.size > 1 ? 2 : 1;
      const children = finish(resolve(pieces.slice(o + 1, i), INSIDE));
      const group: PhrasingContent =
        use > 1 ? { type: "strong", children } : { type: "emphasis", children };
      opener.size -= use;
      closer.size -= use;
      const replacement: Piece[] = [];
      if (opener.size) replacement.push(opener);
      replacement.push(group);
      if (closer.size) replacement.push(closer);
      pieces.splice(o, i - o + 1, ...replacement);
      i = o + (opener.size ? 2 : 1);
      matched = true;
      break;
    }
    if (!matched) i++;
  }
  return pieces.map((piece) =>
    isRun(piece) && piece.marker !== 126 ? runText(piece) : piece,
  );
}

function resolveStrike(pieces: Piece[]): Piece[] {
  let i = 0;
  while (i < pieces.length) {
    const closer = pieces[i];
    if (!isRun(closer) || closer.marker !== 126 || !closer.close) {
      i++;
      continue;
    }
    let matched = false;
    for (let o = i - 1; o >= 0; o--) {
      const opener = pieces[o];
      if (
        !isRun(opener) ||
        opener.marker !== 126 ||
        !opener.open ||
        opener.size !== closer.size
      )
        continue;
      const children = finish(resolve(pieces.slice(o + 1, i), INSIDE));
      pieces.splice(o, i - o + 1, { type: "delete", children });
      i = o + 1;
      matched = true;
      break;
    }
    if (!matched) i++;
  }
  return pieces.map((piece) =>
    isRun(piece) && piece.marker === 126 ? runText(piece) : piece,
  );
}

function runText(run: Run): Text {
  return {
    type: "text",
    value: String.fromCharCode(run.marker).repeat(run.size),
  };
}

/** Turns left-over runs into text and joins neighbouring text. */
function finish(pieces: Piece[]): PhrasingContent[] {
  const out: PhrasingContent[] = [];
  for (const piece of pieces) {
    const node = isRun(piece) ? runText(piece) : piece;
    const last = out[out.length - 1];
    if (node.type === "text" && last?.type === "text") {
      out[out.length - 1] = { type: "text", value: last.value + node.value };
    } else {
      out.push(node);
    }
  }
  return out;
}
