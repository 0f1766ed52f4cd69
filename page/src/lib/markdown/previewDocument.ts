import type { Element, Root as HastRoot } from "hast";
import type { FootnoteDefinition } from "mdast";
import {
  blockContext,
  splitMarkdownBlocks,
  type MarkdownBlock,
} from "./blockSplit";
import {
  mayDefine,
  readDefinitions,
  type LinkDefinition,
} from "./linkDefinitions";
import {
  blockToHast,
  footnoteSection,
  parseBlock,
  type FootnoteNumber,
  type ParsedBlock,
} from "./parseBlock";
import { markSearchTerm } from "./searchMarking";
import { blockRuns, CHUNKED_TABLE_MIN_ROWS } from "./blockRuns";

/** One top-level block ready to draw, or still waiting to be parsed. */
export interface PreviewBlock {
  /** Stable React key: the same block text keeps its key when lines move around it. */
  key: string;
  /** 1-based line of the block's first line in the body. */
  line: number;
  /** Number of source lines (used to size a block that is still pending). */
  lineCount: number;
  /** Element tree with search marks, or null while the block is pending. */
  tree: HastRoot | null;
  /**
   * A long table or paragraph, parsed in runs of lines (see `blockRuns`):
   * each run's tree holds a table (with the header) or a paragraph. `tree`
   * is the first run's; the block is drawn as one table or paragraph holding
   * the content of every run in order.
   */
  runs?: TableRunTree[];
}

export interface TableRunTree {
  /** Stable while the run's text is the same. */
  key: string;
  tree: HastRoot;
}

export interface PreviewRender {
  blocks: PreviewBlock[];
  /** The footnote list at the end, or null. */
  footnotes: Element | null;
  /** False when some blocks are still pending; call `render` again to continue. */
  complete: boolean;
}

interface CachedParse {
  id: number;
  /**
   * The parse, kept while it may be converted again: a block that calls no
   * footnote is converted once, after which only its element tree is kept.
   */
  parsed: ParsedBlock | null;
  footnoteCalls: string[];
  footnoteDefinitions: FootnoteDefinition[];
  /** Element trees by footnote numbering signature ("" when the block calls no footnote). */
  trees: Map<string, HastRoot>;
  used: number;
}

/** Numbers of the footnotes a block calls, and their text form for caching. */
interface BlockFootnotes {
  signature: string;
  numbers: Map<string, FootnoteNumber>;
}

interface MarkedTree {
  term: string;
  tree: HastRoot;
}

/**
 * Renders Markdown bodies block by block and keeps the result of every block
 * keyed by its text, so a body that differs from the previous one by a few
 * lines costs a split of the body plus the parse of the changed blocks only.
 *
 * `render` can stop at a deadline: blocks not parsed by then are returned as
 * pending, and a later call continues where this one stopped. This keeps a
 * very large body from holding the page's thread in one piece.
 */
export class PreviewDocument {
  private cache = new Map<string, CachedParse>();
  private marked = new WeakMap<HastRoot, MarkedTree>();
  private nextId = 1;
  private lastFootnotes: {
    order: string[];
    counts: number[];
    used: (FootnoteDefinition | undefined)[];
    section: Element | null;
  } | null = null;
  private generation = 0;
  /** The last body split into blocks, with each block's cache key once looked up. */
  private split: {
    body: string;
    /** The blocks, with a long table replaced by its runs of rows. */
    doc: ReturnType<typeof splitMarkdownBlocks>;
    /** For each block that is a run of a long table or paragraph, the index of its first run; else -1. */
    runOf: number[];
    /** For a first run, the text that names its table or paragraph (header, or first line). */
    heads: string[];
    /** Source lines of each block (a run's copy of the header does not count but in the first run). */
    lines: number[];
    keys: (string | undefined)[];
    /** Blocks before this index are known to be parsed. */
    parsedUpTo: number;
  } | null = null;
  /** Keys of long tables, by their header lines: the table keeps its key while rows change. */
  private tableKeys = new Map<string, number>();

  /** Link reference definitions of the last body's blocks, by block text. */
  private definitions = new Map<string, readonly LinkDefinition[]>();

  /**
   * The body split into blocks; the same body is split once however often it
   * is rendered. The definitions of a block are read once while its text
   * stays the same.
   */
  private splitBody(body: string) {
    if (this.split?.body !== body) {
      const known = this.definitions;
      const current = new Map<string, readonly LinkDefinition[]>();
      const doc = splitMarkdownBlocks(body, (block) => {
        if (!mayDefine(block)) return [];
        let found = current.get(block) ?? known.get(block);
        if (!found) found = readDefinitions(block);
        current.set(block, found);
        return found;
      });
      this.definitions = current;
      const { blocks, runOf, heads, lines } = withRuns(doc.blocks);
      this.split = {
        body,
        doc: { ...doc, blocks },
        runOf,
        heads,
        lines,
        keys: new Array(blocks.length),
        parsedUpTo: 0,
      };
    }
    return this.split;
  }

  private cacheKey(
    split: NonNullable<PreviewDocument["split"]>,
    i: number,
  ): string {
    let key = split.keys[i];
    if (key === undefined) {
      const { doc } = split;
      const block = doc.blocks[i];
      const open = i === doc.blocks.length - 1 && doc.lastBlockOpen;
      const context = open ? "" : blockContext(block.text, doc);
      key = split.keys[i] = open
        ? `${block.text}\u0001`
        : context === ""
          ? block.text
          : `${block.text}\u0000${context}`;
    }
    return key;
  }

  private parseInto(
    split: NonNullable<PreviewDocument["split"]>,
    i: number,
    key: string,
    generation: number,
  ): CachedParse {
    const { doc } = split;
    const block = doc.blocks[i];
    const open = i === doc.blocks.length - 1 && doc.lastBlockOpen;
    const context = open ? "" : blockContext(block.text, doc);
    const parsed = parseBlock(block.text, context, block.lineCount, open);
    const entry: CachedParse = {
      id: this.nextId++,
      parsed,
      footnoteCalls: parsed.footnoteCalls,
      footnoteDefinitions: parsed.footnoteDefinitions,
      trees: new Map(),
      used: generation,
    };
    this.cache.set(key, entry);
    return entry;
  }

  /**
   * Parses blocks of `body` not parsed yet, in order, until `budgetMs` has
   * passed (at least one block is parsed). Nothing is drawn: a later `render`
   * of the same body finds them ready. Returns true when every block is.
   */
  parseAhead(body: string, budgetMs: number): boolean {
    const split = this.splitBody(body);
    const count = split.doc.blocks.length;
    const deadline = performance.now() + budgetMs;
    let parsedNow = 0;
    for (let i = split.parsedUpTo; i < count; i++) {
      const key = this.cacheKey(split, i);
      const entry = this.cache.get(key);
      if (entry) {
        entry.used = this.generation;
      } else {
        if (parsedNow > 0 && performance.now() > deadline) {
          split.parsedUpTo = i;
          return false;
        }
        const entry = this.parseInto(split, i, key, this.generation);
        // Blocks that call no footnote convert the same wherever they are.
        if (entry.footnoteCalls.length === 0) this.tree(entry, null, "");
        parsedNow++;
      }
    }
    split.parsedUpTo = count;
    return true;
  }

  /**
   * @param body Markdown source.
   * @param highlight Search term to mark ("" for none).
   * @param budgetMs Parsing time after which no further block is parsed in
   *   this call (at least one block always is); Infinity renders everything.
   */
  render(body: string, highlight: string, budgetMs = Infinity): PreviewRender {
    const generation = ++this.generation;
    const split = this.splitBody(body);
    const doc = split.doc;
    const deadline = performance.now() + budgetMs;
    let parsedNow = 0;
    const blockCount = doc.blocks.length;
    const entries: (CachedParse | null)[] = new Array(blockCount);
    let complete = true;

    for (let i = 0; i < blockCount; i++) {
      const cacheKey = this.cacheKey(split, i);
      let entry = this.cache.get(cacheKey);
      if (!entry) {
        if (parsedNow > 0 && performance.now() > deadline) {
          entries[i] = null;
          complete = false;
          continue;
        }
        entry = this.parseInto(split, i, cacheKey, generation);
        parsedNow++;
      }
      entry.used = generation;
      entries[i] = entry;
    }

    // Footnotes are numbered in the order of their first call in the whole body.
    const numbers = new Map<string, FootnoteNumber>();
    const callCounts = new Map<string, number>();
    const order: string[] = [];
    const definitions = new Map<string, FootnoteDefinition>();
    const blockNumbers: (BlockFootnotes | null)[] = new Array(blockCount).fill(
      null,
    );
    for (let i = 0; i < blockCount; i++) {
      const entry = entries[i];
      if (!entry) continue;
      const { footnoteCalls, footnoteDefinitions } = entry;
      for (const definition of footnoteDefinitions) {
        const id = definition.identifier.toUpperCase();
        if (!definitions.has(id)) definitions.set(id, definition);
      }
      if (footnoteCalls.length === 0) continue;
      const own = new Map<string, FootnoteNumber>();
      for (const id of footnoteCalls) {
        if (own.has(id)) continue;
        if (!numbers.has(id)) {
          order.push(id);
          numbers.set(id, { number: order.length, callsBefore: 0 });
        }
        own.set(id, { ...numbers.get(id)! });
      }
      for (const id of footnoteCalls) {
        const count = (callCounts.get(id) ?? 0) + 1;
        callCounts.set(id, count);
        numbers.get(id)!.callsBefore = count;
      }
      const signature = [...own]
        .map(([id, n]) => `${id}=${n.number}/${n.callsBefore}`)
        .join(",");
      blockNumbers[i] = { signature, numbers: own };
    }

    const seen = new Map<number, number>();
    const parts: PreviewBlock[] = doc.blocks.map((block, i) => {
      const entry = entries[i];
      if (!entry) {
        return {
          key: `pending-${block.line}`,
          line: block.line,
          lineCount: block.lineCount,
          tree: null,
        };
      }
      const repeat = (seen.get(entry.id) ?? 0) + 1;
      seen.set(entry.id, repeat);
      const key = repeat === 1 ? String(entry.id) : `${entry.id}.${repeat}`;
      return {
        key,
        line: block.line,
        lineCount: block.lineCount,
        tree: this.tree(entry, blockNumbers[i], highlight),
      };
    });

    const footnotes = this.footnoteList(order, callCounts, definitions);
    if (complete) this.sweep(generation);
    return {
      blocks: this.joinTableRuns(split, parts),
      footnotes:
        footnotes && highlight
          ? markFootnotes(footnotes, highlight)
          : footnotes,
      complete,
    };
  }

  /** The blocks with the runs of each long table joined into one block. */
  private joinTableRuns(
    split: NonNullable<PreviewDocument["split"]>,
    parts: PreviewBlock[],
  ): PreviewBlock[] {
    const { runOf, lines, heads } = split;
    if (!runOf.some((first) => first >= 0)) return parts;
    const blocks: PreviewBlock[] = [];
    const seen = new Map<number, number>();
    for (let i = 0; i < parts.length; i++) {
      if (runOf[i] < 0) {
        blocks.push(parts[i]);
        continue;
      }
      let end = i;
      while (end + 1 < parts.length && runOf[end + 1] === i) end++;
      const runs = parts.slice(i, end + 1);
      const head = heads[i];
      let id = this.tableKeys.get(head);
      if (id === undefined) {
        id = this.nextId++;
        this.tableKeys.set(head, id);
      }
      const repeat = (seen.get(id) ?? 0) + 1;
      seen.set(id, repeat);
      let lineCount = 0;
      for (let j = i; j <= end; j++) lineCount += lines[j];
      const ready = runs.every((run) => run.tree !== null);
      blocks.push({
        key: `runs-${id}${repeat > 1 ? `.${repeat}` : ""}`,
        line: runs[0].line,
        lineCount,
        tree: ready ? runs[0].tree : null,
        runs: ready
          ? runs.map((run) => ({ key: run.key, tree: run.tree! }))
          : undefined,
      });
      i = end;
    }
    return blocks;
  }

  private tree(
    entry: CachedParse,
    footnotes: BlockFootnotes | null,
    highlight: string,
  ): HastRoot {
    const signature = footnotes?.signature ?? "";
    let tree = entry.trees.get(signature);
    if (!tree) {
      tree = blockToHast(entry.parsed!, footnotes?.numbers ?? new Map());
      // Only the current numbering is worth keeping.
      entry.trees.clear();
      entry.trees.set(signature, tree);
      if (entry.footnoteCalls.length === 0) entry.parsed = null;
    }
    if (highlight === "") return tree;
    const cached = this.marked.get(tree);
    if (cached && cached.term === highlight) return cached.tree;
    const marked = markSearchTerm(tree, highlight);
    this.marked.set(tree, { term: highlight, tree: marked });
    return marked;
  }

  /** The footnote list, rebuilt only when the footnotes, their calls or their texts changed. */
  private footnoteList(
    order: string[],
    callCounts: Map<string, number>,
    definitions: Map<string, FootnoteDefinition>,
  ): Element | null {
    if (order.length === 0) return null;
    const counts = order.map((id) => callCounts.get(id) ?? 0);
    const used = order.map((id) => definitions.get(id));
    const last = this.lastFootnotes;
    if (
      last &&
      last.order.length === order.length &&
      order.every(
        (id, i) =>
          id === last.order[i] &&
          counts[i] === last.counts[i] &&
          used[i] === last.used[i],
      )
    ) {
      return last.section;
    }
    const section = footnoteSection(order, callCounts, definitions);
    this.lastFootnotes = { order, counts, used, section };
    return section;
  }

  /** Forgets blocks that the latest complete render did not use. */
  private sweep(generation: number): void {
    for (const [key, entry] of this.cache) {
      if (entry.used !== generation) this.cache.delete(key);
    }
  }
}

function markFootnotes(section: Element, term: string): Element {
  const root = markSearchTerm({ type: "root", children: [section] }, term);
  return root.children[0] as Element;
}

/**
 * The blocks with every long table or paragraph replaced by its runs, each
 * run a block of its own (parsed and cached on its own), with the index of
 * each run's first run, what names the first runs, and the source lines each
 * block stands for.
 */
function withRuns(source: MarkdownBlock[]): {
  blocks: MarkdownBlock[];
  runOf: number[];
  heads: string[];
  lines: number[];
} {
  const blocks: MarkdownBlock[] = [];
  const runOf: number[] = [];
  const heads: string[] = [];
  const lines: number[] = [];
  for (const block of source) {
    const found =
      block.lineCount >= CHUNKED_TABLE_MIN_ROWS ? blockRuns(block.text) : null;
    if (!found) {
      blocks.push(block);
      runOf.push(-1);
      heads.push("");
      lines.push(block.lineCount);
      continue;
    }
    const first = blocks.length;
    // A table's runs start with its header: their rows keep their own lines.
    const header = found.kind === "table" ? 2 : 0;
    const firstLine = block.text.split("\n", header || 1).join("\n");
    for (const run of found.runs) {
      const isFirst = blocks.length === first;
      blocks.push({
        text: run.text,
        line: block.line + run.firstRow - header,
        lineCount: run.rows + header,
      });
      runOf.push(first);
      heads.push(isFirst ? `${found.kind}:${firstLine}` : "");
      lines.push(isFirst ? run.rows + header : run.rows);
    }
  }
  return { blocks, runOf, heads, lines };
}
