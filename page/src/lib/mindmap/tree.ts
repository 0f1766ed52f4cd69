import { Transformer, type ITransformResult } from "markmap-lib/no-plugins";
import { checkboxPlugin } from "./checkbox";
import { frontmatterPlugin } from "./frontmatter";
import { cleanNodeHtml } from "./nodeHtml";

// Only the plugins that work offline: TeX and code highlighting would load
// scripts and styles from the network, so formulas and fenced code inside a
// node stay as their source text.
let transformer: Transformer | null = null;

function sharedTransformer(): Transformer {
  transformer ??= new Transformer([frontmatterPlugin, checkboxPlugin]);
  return transformer;
}

/** A node of a mind-map tree: its HTML content and its children. */
export type MindMapNode = ITransformResult["root"];

function cleanTree(node: MindMapNode): MindMapNode {
  return {
    ...node,
    content: cleanNodeHtml(node.content),
    children: node.children.map(cleanTree),
  };
}

/** The tree a mind-map block's text draws, with every node's HTML cleaned. */
export function buildMindMapTree(code: string): MindMapNode {
  return cleanTree(sharedTransformer().transform(code).root);
}

/** True when the tree has something to draw: a root with at least one child. */
export function hasBranches(tree: MindMapNode): boolean {
  return tree.children.length > 0;
}
