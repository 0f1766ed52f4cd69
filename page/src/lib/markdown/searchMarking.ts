import type { Element, ElementContent, Root, RootContent, Text } from "hast";

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function markText(
  node: Text,
  pattern: RegExp,
  lowerTerm: string,
): ElementContent[] | null {
  pattern.lastIndex = 0;
  if (!pattern.test(node.value)) return null;
  const pieces = node.value.split(pattern);
  const out: ElementContent[] = [];
  for (const piece of pieces) {
    if (piece === "") continue;
    if (piece.toLowerCase() === lowerTerm) {
      out.push({
        type: "element",
        tagName: "mark",
        properties: {},
        children: [{ type: "text", value: piece }],
      });
    } else {
      out.push({ type: "text", value: piece });
    }
  }
  return out;
}

function markChildren<T extends RootContent | ElementContent>(
  children: T[],
  pattern: RegExp,
  lowerTerm: string,
): T[] | null {
  let changed: T[] | null = null;
  children.forEach((child, index) => {
    let replacement: ElementContent[] | ElementContent | null = null;
    if (child.type === "text") {
      replacement = markText(child, pattern, lowerTerm);
    } else if (child.type === "element") {
      replacement = markElement(child, pattern, lowerTerm);
    }
    if (replacement === null) {
      if (changed) changed.push(child);
      return;
    }
    if (!changed) changed = children.slice(0, index);
    if (Array.isArray(replacement)) changed.push(...(replacement as T[]));
    else changed.push(replacement as T);
  });
  return changed;
}

function markElement(
  element: Element,
  pattern: RegExp,
  lowerTerm: string,
): Element | null {
  if (element.tagName === "code" || element.tagName === "pre") return null;
  const children = markChildren(element.children, pattern, lowerTerm);
  return children ? { ...element, children } : null;
}

/**
 * Marks every literal, case-insensitive occurrence of `term` in the text of
 * the tree with a `mark` element. `code` and `pre` elements are not entered,
 * and matches never span element boundaries. Returns a new tree that shares
 * every unchanged subtree with the input; the input is left untouched (it is
 * cached and reused for other search terms).
 */
export function markSearchTerm(tree: Root, term: string): Root {
  if (term === "") return tree;
  // The capturing group keeps the matches in the result of `split`.
  const pattern = new RegExp(`(${escapeRegExp(term)})`, "gi");
  const children = markChildren(tree.children, pattern, term.toLowerCase());
  return children ? { ...tree, children } : tree;
}
