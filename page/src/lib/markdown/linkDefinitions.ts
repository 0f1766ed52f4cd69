import type { Definition, Nodes } from "mdast";
import { parseGeneral } from "./parseBlock";

/** A link reference definition: its normalized label and one line that defines it again. */
export type LinkDefinition = readonly [label: string, line: string];

/** Reads the link reference definitions of one block, in order. */
export type DefinitionReader = (block: string) => readonly LinkDefinition[];

const NONE: readonly LinkDefinition[] = [];

/** Backslash before the characters that would end or change a destination or title. */
const escape = (text: string) => text.replace(/[\\<>&"]/g, "\\$&");

/**
 * The definitions a block holds wherever they are in it (after other
 * definitions, in block quotes or list items, with the destination, title
 * or label spread over several lines), read by the Markdown parser itself so
 * that they are exactly those a parse of the whole document finds. Each is
 * written again as a single line that defines the same destination and
 * title under the same label.
 */
export const readDefinitions: DefinitionReader = (block) => {
  if (!mayDefine(block)) return NONE;
  const found: LinkDefinition[] = [];
  collect(parseGeneral(block), found);
  return found;
};

/**
 * Whether a block may hold a link reference definition: some "]:" (the colon
 * follows the label's closing bracket directly) whose label does not start
 * with "^" (that is a footnote). A label holds no unescaped "[", so the last
 * one before "]:" opens it, unless it is escaped.
 */
export function mayDefine(block: string): boolean {
  for (
    let end = block.indexOf("]:");
    end !== -1;
    end = block.indexOf("]:", end + 2)
  ) {
    const open = block.lastIndexOf("[", end);
    if (open === -1) continue;
    if (block[open + 1] !== "^" || block[open - 1] === "\\") return true;
  }
  return false;
}

function collect(node: Nodes, found: LinkDefinition[]): void {
  if (node.type === "definition") {
    found.push([node.identifier.toUpperCase(), definitionLine(node)]);
    return;
  }
  if ("children" in node)
    for (const child of node.children) collect(child, found);
}

function definitionLine(node: Definition): string {
  const title =
    node.title == null
      ? ""
      : ` "${escape(node.title).replace(/\r?\n|\r/g, "&#10;")}"`;
  return `[${node.identifier}]: <${escape(node.url)}>${title}`;
}
