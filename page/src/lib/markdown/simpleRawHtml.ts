import type { Element, ElementContent, Root, RootContent } from "hast";
import { h } from "hastscript";
import { find, html } from "property-information";

/**
 * Turns the raw HTML of a block into elements without the HTML parser when
 * the HTML is only simple inline tags, opened and closed in order within the
 * same run of text: `<span style="…">`, `<u>`, `<sub>`, `<br>` and the like.
 * The result is what the HTML parser builds for such markup (it would merge
 * neighbouring text and read attributes the same way). Returns null when
 * the block holds any other HTML; the caller then runs the HTML parser.
 */
export function simpleRawHtml(tree: Root): Root | null {
  const children = convert(tree.children);
  if (!children) return null;
  // The parser also notes that the markup was read in no-quirks mode.
  return {
    ...tree,
    data: { ...tree.data, quirksMode: false },
    children: children as RootContent[],
  };
}

/** Inline elements the parser nests exactly as written when tags are balanced. */
const INLINE = new Set([
  "abbr",
  "b",
  "bdi",
  "bdo",
  "big",
  "cite",
  "code",
  "del",
  "dfn",
  "em",
  "font",
  "i",
  "ins",
  "kbd",
  "mark",
  "q",
  "s",
  "samp",
  "small",
  "span",
  "strike",
  "strong",
  "sub",
  "sup",
  "time",
  "tt",
  "u",
  "var",
]);
const VOID = new Set(["br", "wbr", "img"]);

// Attribute values with references, carriage returns or NULs are rewritten by
// the parser; such tags are left to it.
const OPEN =
  /^<([A-Za-z][A-Za-z0-9]*)((?: +[A-Za-z][A-Za-z0-9-]*(?: *= *(?:"[^"&\r\0]*"|'[^'&\r\0]*'|[^\s"'=<>`&\0]+))?)*) *(\/?)>$/;
const CLOSE = /^<\/([A-Za-z][A-Za-z0-9]*) *>$/;
const ATTRIBUTE =
  / +([A-Za-z][A-Za-z0-9-]*)(?: *= *(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/g;

interface Open {
  tagName: string;
  properties: Record<string, string>;
  children: ElementContent[];
}

type Content = RootContent | ElementContent;

function convert(nodes: Content[]): Content[] | null {
  const out: Content[] = [];
  const stack: Open[] = [];
  const target = () =>
    stack.length > 0 ? stack[stack.length - 1].children : out;
  for (const node of nodes) {
    let next: Content = node;
    if (node.type === "raw") {
      const close = CLOSE.exec(node.value);
      if (close) {
        const open = stack.pop();
        if (!open || open.tagName !== close[1].toLowerCase()) return null;
        append(target(), h(open.tagName, open.properties, open.children));
        continue;
      }
      const open = OPEN.exec(node.value);
      if (!open) return null;
      const tagName = open[1].toLowerCase();
      const properties = attributes(open[2]);
      if (!properties) return null;
      if (VOID.has(tagName)) {
        append(target(), h(tagName, properties));
        continue;
      }
      // A "/>" on a non-void element is ignored by the parser, which leaves it open.
      if (!INLINE.has(tagName) || open[3] === "/") return null;
      stack.push({ tagName, properties, children: [] });
      continue;
    }
    if (node.type === "element") {
      // The parser drops a line break at the very start of a `pre`.
      if (node.tagName === "pre" && startsWithLineBreak(node)) return null;
      const children = convert(node.children);
      if (!children) return null;
      // Rebuilt as the parser builds it: only name, attributes and content.
      next = {
        type: "element",
        tagName: node.tagName,
        properties: reread(node.properties),
        children: children as ElementContent[],
      };
      if (node.position) next.position = node.position;
      if (node.content) return null;
    }
    append(target(), next);
  }
  if (stack.length > 0) return null;
  return out;
}

function startsWithLineBreak(node: Element): boolean {
  let first: ElementContent | undefined = node.children[0];
  while (first?.type === "element") first = first.children[0];
  return first?.type === "text" && /^\r?\n/.test(first.value);
}

/**
 * Properties as the parser reads them back from markup: a false or empty
 * property is not written at all, and `true` on an attribute that is not a
 * boolean one is written as an empty value.
 */
function reread(properties: Element["properties"]): Element["properties"] {
  let out = properties;
  for (const [key, value] of Object.entries(properties)) {
    if (value === false || value === null || value === undefined) {
      if (out === properties) out = { ...properties };
      delete out[key];
      continue;
    }
    if (value !== true) continue;
    const info = find(html, key);
    if (info.boolean || info.overloadedBoolean) continue;
    if (out === properties) out = { ...properties };
    out[key] = "";
  }
  return out;
}

/** Adds a node, merging text into a text node before it. */
function append(list: Content[], node: Content): void {
  // The parser makes no text node for empty text.
  if (node.type === "text" && node.value === "") return;
  const last = list[list.length - 1];
  if (node.type === "text" && last?.type === "text") {
    list[list.length - 1] = { type: "text", value: last.value + node.value };
  } else {
    list.push(node);
  }
}

function attributes(text: string): Record<string, string> | null {
  const properties: Record<string, string> = {};
  ATTRIBUTE.lastIndex = 0;
  for (let m = ATTRIBUTE.exec(text); m; m = ATTRIBUTE.exec(text)) {
    const name = m[1].toLowerCase();
    // The parser keeps the first of repeated attributes.
    if (name in properties) continue;
    properties[name] = m[2] ?? m[3] ?? m[4] ?? "";
  }
  // An object with a "type" would be taken for a node when building the element.
  return "type" in properties ? null : properties;
}
