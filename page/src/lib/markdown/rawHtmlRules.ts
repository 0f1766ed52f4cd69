import type { Element, Nodes, Root, RootContent } from "hast";
import { filterUrl } from "./urlFilter";
import { scopeNoteStyles } from "./scopeNoteStyles";

/**
 * Elements written in a note that are rendered as nothing:
 * - `script`: never runs;
 * - `base`, `meta`, `link`: they act on the whole application page (a `base`
 *   changes how the page resolves its own addresses, a `meta` refresh
 *   navigates it, a `link` can load style sheets or prefetch).
 */
const DROPPED_ELEMENTS = new Set(["script", "base", "meta", "link"]);

/** SVG animation elements that can rewrite another element's attribute. */
const ANIMATION_ELEMENTS = new Set([
  "animate",
  "set",
  "animateMotion",
  "animateTransform",
]);

function isEventHandler(property: string): boolean {
  return (
    property.length > 2 &&
    (property[0] === "o" || property[0] === "O") &&
    (property[1] === "n" || property[1] === "N")
  );
}

function targetsLink(element: Element): boolean {
  const name = String(element.properties.attributeName ?? "").toLowerCase();
  return name === "href" || name === "xlink:href";
}

function shouldDrop(node: RootContent): boolean {
  if (node.type !== "element") return false;
  if (DROPPED_ELEMENTS.has(node.tagName)) return true;
  return ANIMATION_ELEMENTS.has(node.tagName) && targetsLink(node);
}

function cleanElement(element: Element): void {
  const props = element.properties;
  for (const key of Object.keys(props)) {
    if (isEventHandler(key)) delete props[key];
  }
  // Links inside inline SVG or MathML use `href` / `xlink:href` on elements the
  // URL table does not list; they pass the same filter so script URLs never
  // become clickable.
  for (const key of ["href", "xLinkHref"]) {
    const value = props[key];
    if (typeof value === "string") props[key] = filterUrl(value);
  }
  if (element.tagName === "style") scopeStyleElement(element);
}

/** A note's style sheet applies inside the preview's body only. */
function scopeStyleElement(element: Element): void {
  const css = element.children
    .map((child) => (child.type === "text" ? child.value : ""))
    .join("");
  element.children = [{ type: "text", value: scopeNoteStyles(css) }];
}

/**
 * Applies the rules for HTML written in a note, in place: drops the elements
 * above, removes event-handler attributes (names beginning with "on") and
 * confines style sheets to the preview's body.
 */
export function applyRawHtmlRules(tree: Root | Element): void {
  const stack: Nodes[] = [tree];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if (node.type === "element") cleanElement(node);
    if ("children" in node) {
      const parent = node as Root | Element;
      if (parent.children.some(shouldDrop)) {
        parent.children = parent.children.filter(
          (child) => !shouldDrop(child),
        ) as typeof parent.children;
      }
      for (const child of parent.children) stack.push(child);
    }
    if (node.type === "element" && node.content) stack.push(node.content);
  }
}
