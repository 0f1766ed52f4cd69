import type { Element, Root as HastRoot } from "hast";
import { raw } from "hast-util-raw";
import { VFile } from "vfile";
import type {
  FootnoteDefinition,
  FootnoteReference,
  Nodes as MdastNodes,
  Root as MdastRoot,
} from "mdast";
import {
  fromMarkdown,
  type Options as FromMarkdownOptions,
} from "mdast-util-from-markdown";
import { gfmFromMarkdown } from "mdast-util-gfm";
import {
  defaultHandlers,
  toHast,
  type Handlers,
  type State,
} from "mdast-util-to-hast";
import { gfmAutolinkLiteral } from "micromark-extension-gfm-autolink-literal";
import { gfmFootnote } from "micromark-extension-gfm-footnote";
import { gfmStrikethrough } from "micromark-extension-gfm-strikethrough";
import { gfmTable } from "micromark-extension-gfm-table";
import { gfmTaskListItem } from "micromark-extension-gfm-task-list-item";
import { normalizeUri } from "micromark-util-sanitize-uri";
import { lineEndingsToBreaks } from "./lineBreaks";
import { applyRawHtmlRules } from "./rawHtmlRules";
import {
  joinProtocolAutolinks,
  mayHoldProtocolAutolinks,
} from "./protocolAutolinks";
import { parseSimpleBlock } from "./simpleBlock";
import { simpleRawHtml } from "./simpleRawHtml";
import { applyUrlFilter } from "./urlFilter";

/**
 * Markdown of one block, parsed: the mdast tree of the block's own lines and
 * what the document needs from it for footnotes.
 */
export interface ParsedBlock {
  /** The text that was parsed (the block, then its context). */
  source: string;
  mdast: MdastRoot;
  /** Identifiers of the footnote calls in the block, in order (upper-cased as the numbering compares them). */
  footnoteCalls: string[];
  /** Footnote definitions written in the block. */
  footnoteDefinitions: FootnoteDefinition[];
  /** The block holds raw HTML, which must go through the HTML parser. */
  hasHtml: boolean;
}

// Each GFM syntax extension is enabled only for text that contains its
// trigger characters; without them it could not match anything, and leaving
// it out saves most of the parser's time on ordinary paragraphs.
const AUTOLINK = 1;
const FOOTNOTE = 2;
const STRIKE = 4;
const TABLE = 8;
const TASK = 16;

type Extension = NonNullable<FromMarkdownOptions["extensions"]>[number];

const extensionSets = new Map<number, Extension[]>();
const mdastExtensions = gfmFromMarkdown();
const AUTOLINK_TRIGGER = /www\.|https?:\/\/|@/i;
const autolinkTransforms = mdastExtensions.flatMap(
  (extension) => extension.transforms ?? [],
);
// The autolink extension also searches all text for addresses after parsing;
// text without the autolink triggers skips that pass.
const mdastExtensionsWithoutAutolinks = mdastExtensions.filter(
  (extension) => !extension.transforms,
);

function extensionsFor(source: string): {
  micromark: Extension[];
  mdast: typeof mdastExtensions;
} {
  let mask = 0;
  if (AUTOLINK_TRIGGER.test(source)) mask |= AUTOLINK;
  if (source.includes("[^")) mask |= FOOTNOTE;
  if (source.includes("~")) mask |= STRIKE;
  if (source.includes("|") && /^[ \t>|:-]*-[ \t>|:-]*\r?$/m.test(source))
    mask |= TABLE;
  if (/\[[ \txX]\]/.test(source)) mask |= TASK;
  let set = extensionSets.get(mask);
  if (!set) {
    // Same order as the full GFM extension bundle.
    set = [];
    if (mask & AUTOLINK) set.push(gfmAutolinkLiteral());
    if (mask & FOOTNOTE) set.push(gfmFootnote());
    if (mask & STRIKE) set.push(gfmStrikethrough());
    if (mask & TABLE) set.push(gfmTable());
    if (mask & TASK) set.push(gfmTaskListItem());
    extensionSets.set(mask, set);
  }
  return {
    micromark: set,
    mdast: mask & AUTOLINK ? mdastExtensions : mdastExtensionsWithoutAutolinks,
  };
}

/** Parses Markdown with the GFM extensions its text can use. */
export function parseGeneral(source: string): MdastRoot {
  const extensions = extensionsFor(source);
  return fromMarkdown(source, {
    extensions: extensions.micromark,
    mdastExtensions: extensions.mdast,
  });
}

function collectFootnotes(
  node: MdastNodes,
  calls: string[],
  definitions: FootnoteDefinition[],
): void {
  if (node.type === "footnoteReference") {
    calls.push(node.identifier.toUpperCase());
    return;
  }
  if (node.type === "footnoteDefinition") {
    definitions.push(node);
    // Calls inside a definition are numbered when the footnote list is built.
    return;
  }
  if ("children" in node) {
    for (const child of node.children)
      collectFootnotes(child, calls, definitions);
  }
}

function containsHtml(node: MdastNodes): boolean {
  if (node.type === "html") return true;
  if ("children" in node) {
    for (const child of node.children) if (containsHtml(child)) return true;
  }
  return false;
}

/**
 * Parses one block as CommonMark with GFM and turns every line ending inside
 * text into a hard break. `context` holds definitions from elsewhere in the
 * document (see `blockContext`); they are parsed after the block's own lines
 * so its references resolve, and then left out of the tree. `open` marks the
 * last block of a text that ends inside a fence or HTML block.
 *
 * Blocks made of common constructs are read by a direct parser that builds
 * the same tree in a fraction of the time; `general` forces the general one.
 */
export function parseBlock(
  text: string,
  context: string,
  lineCount: number,
  open = false,
  general = false,
): ParsedBlock {
  // The blank line that follows a block in the document follows it here too:
  // the parser treats a last line differently at the very end of its input.
  const source = open ? text : `${text}\n\n${context}`;
  const simple = open || general ? null : parseSimpleBlock(text, context);
  const mdast = simple ?? parseGeneral(source);
  if (simple) {
    if (AUTOLINK_TRIGGER.test(source)) {
      for (const transform of autolinkTransforms) transform(simple);
    }
  } else if (context !== "") {
    // Link definitions stay: the converter looks references up in the tree
    // and takes the first of a label. Those from the context go first: they
    // are the document's first of their label, which a definition in the
    // block may repeat.
    const own = mdast.children.filter(
      (child) => !child.position || child.position.start.line <= lineCount,
    );
    const kept = new Set(own);
    const given = mdast.children.filter(
      (child) => child.type === "definition" && !kept.has(child),
    );
    mdast.children = [...given, ...own];
  }
  if (mayHoldProtocolAutolinks(source)) joinProtocolAutolinks(mdast);
  lineEndingsToBreaks(mdast);
  const footnoteCalls: string[] = [];
  const footnoteDefinitions: FootnoteDefinition[] = [];
  collectFootnotes(mdast, footnoteCalls, footnoteDefinitions);
  return {
    source,
    mdast,
    footnoteCalls,
    footnoteDefinitions,
    hasHtml: containsHtml(mdast),
  };
}

/** Number of a footnote and how often it was called before the current block. */
export interface FootnoteNumber {
  number: number;
  callsBefore: number;
}

const CLOBBER = "user-content-";

/**
 * A code span keeps its spaces also right after a line break: the converter
 * trims white space at the start of whatever follows a break, but leaves
 * alone content handed back as a list.
 */
const inlineCode: Handlers["inlineCode"] = (state, node) => [
  defaultHandlers.inlineCode(state, node),
];

function safeFootnoteId(identifier: string): string {
  return normalizeUri(identifier.toLowerCase());
}

/** Footnote call: a raised link to the footnote, numbered across the whole document. */
function footnoteCallHandler(numbers: Map<string, FootnoteNumber>) {
  const counts = new Map<string, number>();
  return (state: State, node: FootnoteReference): Element => {
    const id = node.identifier.toUpperCase();
    const entry = numbers.get(id) ?? { number: 0, callsBefore: 0 };
    const count = (counts.get(id) ?? entry.callsBefore) + 1;
    counts.set(id, count);
    const safeId = safeFootnoteId(id);
    const link: Element = {
      type: "element",
      tagName: "a",
      properties: { href: `#${CLOBBER}fn-${safeId}`, dataFootnoteRef: true },
      children: [{ type: "text", value: String(entry.number) }],
    };
    state.patch(node, link);
    const sup: Element = {
      type: "element",
      tagName: "sup",
      // The id sits on the wrapper: links keep only their target and text.
      properties: {
        id: `${CLOBBER}fnref-${safeId}${count > 1 ? `-${count}` : ""}`,
      },
      children: [link],
    };
    state.patch(node, sup);
    return sup;
  };
}

/** Runs the HTML steps shared by blocks and the footnote list. */
function finishHtml(
  tree: HastRoot,
  hasHtml: boolean,
  source: string,
  general = false,
): HastRoot {
  // With a file the HTML parser keeps source positions, which give headings their ids.
  const parsed = hasHtml
    ? ((general ? null : simpleRawHtml(tree)) ??
      (raw(tree, { file: new VFile(source) }) as HastRoot))
    : tree;
  applyRawHtmlRules(parsed);
  applyUrlFilter(parsed);
  return parsed;
}

/**
 * Converts a parsed block to an HTML element tree: raw HTML is parsed by the
 * HTML5 rules, the rules for note HTML and the URL filter are applied.
 */
export function blockToHast(
  block: ParsedBlock,
  numbers: Map<string, FootnoteNumber>,
  generalHtml = false,
): HastRoot {
  const tree = toHast(block.mdast, {
    allowDangerousHtml: true,
    handlers:
      block.footnoteCalls.length > 0
        ? { inlineCode, footnoteReference: footnoteCallHandler(numbers) }
        : { inlineCode },
  }) as HastRoot;
  return finishHtml(tree, block.hasHtml, block.source, generalHtml);
}

/**
 * The footnote list gathered at the end of the document under the visible
 * heading "Footnotes": one entry per called footnote in the order of first
 * call, each with links back to its calls. Null when no footnote is called.
 */
export function footnoteSection(
  order: string[],
  callCounts: Map<string, number>,
  definitions: Map<string, FootnoteDefinition>,
): Element | null {
  // Built by the standard converter from a stand-in document that calls each
  // footnote as often as the real one does.
  const calls: FootnoteReference[] = [];
  const used: FootnoteDefinition[] = [];
  for (const id of order) {
    const definition = definitions.get(id);
    if (!definition) continue;
    used.push(definition);
    const count = callCounts.get(id) ?? 1;
    for (let i = 0; i < count; i++) {
      calls.push({
        type: "footnoteReference",
        identifier: definition.identifier,
        label: definition.label,
      });
    }
  }
  if (used.length === 0) return null;
  const standIn: MdastRoot = {
    type: "root",
    children: [{ type: "paragraph", children: calls }, ...used],
  };
  const tree = toHast(standIn, {
    allowDangerousHtml: true,
    handlers: { inlineCode },
    footnoteLabel: "Footnotes",
    footnoteLabelProperties: {},
    clobberPrefix: CLOBBER,
  }) as HastRoot;
  const section = tree.children.find(
    (child): child is Element =>
      child.type === "element" && child.tagName === "section",
  );
  if (!section) return null;
  const hasHtml = used.some(containsHtml);
  const finished = finishHtml(
    { type: "root", children: [section] },
    hasHtml,
    "",
  );
  const result = finished.children.find(
    (child): child is Element =>
      child.type === "element" && child.tagName === "section",
  );
  return result ?? null;
}
