import type { Element, Nodes, Root as HastRoot } from "hast";
import type { PreviewBlock, PreviewRender } from "./previewDocument";

// A render made in the preview worker travels to the page as a list of blocks
// that name their element trees by number; a tree is copied across only the
// first time it is named. A one-line edit in a long note therefore sends one
// new tree and a list of small block records, not the whole document again.

/** What the page asks of the worker. */
export interface RenderRequest {
  /** Increases with every request; answers to older ones are dropped. */
  request: number;
  body: string;
  highlight: string;
}

export interface ShippedBlock {
  key: string;
  line: number;
  lineCount: number;
  /** Number of the block's tree, or null while the block is pending. */
  tree: number | null;
  /** A long table's runs of rows, their trees by number. */
  runs?: { key: string; tree: number }[];
}

/** One answer: a whole render of the body, partial until `complete`. */
export interface RenderAnswer {
  request: number;
  blocks: ShippedBlock[];
  /** Trees named for the first time, by number. */
  trees: [number, HastRoot][];
  footnotes: Element | null;
  complete: boolean;
}

const HEADING = /^h[1-6]$/;

/**
 * Drops the source positions of a tree, but for headings, whose ids are made
 * from their line. They are most of what a tree weighs: three objects per
 * node, which the page would otherwise receive and keep for every block.
 */
export function dropPositions(tree: HastRoot): HastRoot {
  const stack: Nodes[] = [tree];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if (node.type !== "element" || !HEADING.test(node.tagName))
      delete node.position;
    if ("children" in node)
      for (const child of node.children) stack.push(child);
  }
  return tree;
}

/**
 * Worker side: numbers the trees and remembers which ones the page holds.
 * After a complete render the page keeps only the trees that render names,
 * and so does this record, so a tree dropped there is sent again if it is
 * ever named again.
 */
export class TreeShipper {
  private numbers = new Map<HastRoot, number>();
  private next = 1;

  ship(request: number, render: PreviewRender): RenderAnswer {
    const trees: [number, HastRoot][] = [];
    const numberOf = (tree: HastRoot): number => {
      let number = this.numbers.get(tree);
      if (number === undefined) {
        number = this.next++;
        this.numbers.set(tree, number);
        trees.push([number, dropPositions(tree)]);
      }
      return number;
    };
    const blocks = render.blocks.map((block): ShippedBlock => {
      const shipped: ShippedBlock = {
        key: block.key,
        line: block.line,
        lineCount: block.lineCount,
        tree: block.tree ? numberOf(block.tree) : null,
      };
      if (block.runs)
        shipped.runs = block.runs.map((run) => ({
          key: run.key,
          tree: numberOf(run.tree),
        }));
      return shipped;
    });
    if (render.complete) {
      const named = new Set(namedTrees(render.blocks));
      for (const tree of this.numbers.keys())
        if (!named.has(tree)) this.numbers.delete(tree);
    }
    return {
      request,
      blocks,
      trees,
      footnotes: render.footnotes
        ? (dropPositions({ type: "root", children: [render.footnotes] })
            .children[0] as Element)
        : null,
      complete: render.complete,
    };
  }
}

/** Page side: the trees received so far, and the renders built from them. */
export class TreeStore {
  private trees = new Map<number, HastRoot>();

  receive(answer: RenderAnswer): PreviewRender {
    for (const [number, tree] of answer.trees) this.trees.set(number, tree);
    const blocks = answer.blocks.map((block): PreviewBlock => {
      const received: PreviewBlock = {
        key: block.key,
        line: block.line,
        lineCount: block.lineCount,
        tree: block.tree === null ? null : this.tree(block.tree),
      };
      if (block.runs)
        received.runs = block.runs.map((run) => ({
          key: run.key,
          tree: this.tree(run.tree),
        }));
      return received;
    });
    if (answer.complete) {
      const named = new Set(namedTrees(answer.blocks));
      for (const number of this.trees.keys())
        if (!named.has(number)) this.trees.delete(number);
    }
    return { blocks, footnotes: answer.footnotes, complete: answer.complete };
  }

  private tree(number: number): HastRoot {
    const tree = this.trees.get(number);
    if (!tree) throw new Error(`preview tree ${number} was never received`);
    return tree;
  }
}

/** The trees a render names: each block's, and its table runs'. */
function* namedTrees<T>(
  blocks: { tree: T | null; runs?: { tree: T }[] }[],
): Iterable<T | null> {
  for (const block of blocks) {
    yield block.tree;
    if (block.runs) for (const run of block.runs) yield run.tree;
  }
}
