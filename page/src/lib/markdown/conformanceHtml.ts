import { parseFragment, type DefaultTreeAdapterMap } from "parse5";
import { filterUrl } from "./urlFilter";

/**
 * Comparable text of an HTML fragment, for checking what the preview draws
 * against reference HTML: both sides go through the HTML5 parser (which
 * settles malformed raw HTML the same way on both), then are written out
 * with the preview's deliberate differences evened out.
 */

type Node = DefaultTreeAdapterMap["childNode"];
type ParentNode = DefaultTreeAdapterMap["parentNode"];
type Element = DefaultTreeAdapterMap["element"];

/**
 * What the preview draws differently from plain CommonMark/GFM HTML on
 * purpose, each with the reason. A row without examples is evened out by
 * `comparableHtml` for every example; a row with examples names those that
 * cannot be evened out and so are expected to differ.
 */
export interface DeliberateDifference {
  what: string;
  why: string;
  /** Examples ("CommonMark 611", "GFM 657") that differ for this reason; none when it is evened out by the comparison. */
  examples?: readonly string[];
}

export const DELIBERATE_DIFFERENCES: readonly DeliberateDifference[] = [
  {
    what: "line breaks: a `br` counts as the white space it stands for",
    why: "every line ending inside a paragraph is drawn as a hard break, so soft and hard breaks look alike",
  },
  {
    what: "top-level elements holding only white space are left out",
    why: "raw HTML is parsed block by block, so a formatting element left open is not reopened for the line ending after the block",
  },
  {
    what: "headings: the `id` attribute is left out",
    why: "each heading carries an id made from its source line, for the outlines",
  },
  {
    what: "links: only a non-empty `href` is compared",
    why: "links open in a new window without opener or referrer; their title is dropped; a link without target gets an empty one",
  },
  {
    what: "code blocks: compared by their text without the line endings at its end",
    why: "code in a highlighted language is coloured with spans, and the language class is the renderer's",
  },
  {
    what: "URL-bearing attributes of the reference go through the URL filter",
    why: "schemes other than http, https, irc, ircs, mailto, xmpp and local media are emptied",
  },
  {
    what: "class and style attributes are left out; a cell's text-align style counts as its align attribute",
    why: "the renderers style elements with classes and inline styles of their own",
  },
  {
    what: "tables: the scrolling wrapper around a table is left out",
    why: "wide tables scroll sideways in a box of their own",
  },
  {
    what: "pictures: `loading` is left out",
    why: "pictures load lazily",
  },
  {
    what: "checkboxes: only `type` and `checked` are compared",
    why: "task-list checkboxes show their state and are read-only by their own means",
  },
  {
    what: "HTML comments are left out",
    why: "comments draw nothing; the element tree does not keep them",
  },
  {
    what: "script elements are left out",
    why: "scripts in a note never run",
  },
  {
    what: "bare web and e-mail addresses are links, even where plain CommonMark shows them as text",
    why: "addresses are autolinked as GitHub Flavored Markdown does (cmark-gfm links these too)",
    examples: [
      "CommonMark 602",
      "CommonMark 606",
      "CommonMark 608",
      "CommonMark 611",
      "CommonMark 612",
    ],
  },
  {
    what: "raw HTML is not filtered by tag name (`title`, `xmp`, … are not escaped)",
    why: "raw HTML in a note is parsed by the HTML5 rules and rendered; scripts are kept from running instead",
    examples: ["GFM 657"],
  },
  {
    what: "the rules of a `style` element are confined to the preview's body",
    why: "a note's style sheet must not restyle the program around the preview",
    examples: ["CommonMark 172", "CommonMark 173", "CommonMark 176"],
  },
  {
    what: "attributes whose names begin with `on` are left out",
    why: "event-handler attributes of raw HTML have no effect",
  },
];

const BLOCK = new Set(
  (
    "address article aside blockquote body center dd details dialog dir div dl dt fieldset " +
    "figcaption figure footer form h1 h2 h3 h4 h5 h6 header hr html li main menu nav ol p pre " +
    "section summary table tbody td tfoot th thead tr ul head title meta link script style"
  ).split(" "),
);

const URL_ATTRS = new Set([
  "href",
  "src",
  "poster",
  "cite",
  "action",
  "formaction",
  "data",
  "icon",
  "manifest",
  "ping",
  "itemid",
]);

function attributesOf(element: Element, side: "expected" | "drawn"): string {
  const tag = element.tagName;
  const out: [string, string][] = [];
  for (const { name, value } of element.attrs) {
    if (name.startsWith("on") || name === "class") continue;
    if (name === "style") {
      const align = /text-align:\s*(\w+)/.exec(value);
      if (align && (tag === "th" || tag === "td"))
        out.push(["align", align[1]]);
      continue;
    }
    if (/^h[1-6]$/.test(tag) && name === "id") continue;
    const kept =
      side === "expected" && URL_ATTRS.has(name) ? filterUrl(value) : value;
    if (tag === "a" && (name !== "href" || kept === "")) continue;
    if (tag === "img" && name === "loading") continue;
    if (tag === "input" && name !== "type" && name !== "checked") continue;
    out.push([name, kept]);
  }
  out.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return out.map(([n, v]) => ` ${n}="${v.replace(/"/g, "&quot;")}"`).join("");
}

function textOf(node: Node): string {
  if (node.nodeName === "#text") return (node as { value: string }).value;
  if ("childNodes" in node)
    return (node.childNodes as Node[]).map(textOf).join("");
  return "";
}

const escapeText = (text: string) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

function write(
  parent: ParentNode,
  side: "expected" | "drawn",
  out: string[],
): void {
  for (const node of parent.childNodes as Node[]) {
    if (node.nodeName === "#comment") continue;
    if (node.nodeName === "#text") {
      out.push(escapeText((node as { value: string }).value));
      continue;
    }
    if (!("tagName" in node)) continue;
    const element = node as Element;
    const tag = element.tagName;
    if (
      parent.nodeName === "#document-fragment" &&
      !VOID.has(tag) &&
      element.childNodes.every((child) => child.nodeName === "#text") &&
      textOf(element).trim() === ""
    ) {
      // The HTML parser reopens a formatting element left open for the white
      // space after a block; the preview parses raw HTML block by block.
      continue;
    }
    if (tag === "script") continue;
    if (tag === "br") {
      out.push(" ");
      continue;
    }
    if (
      tag === "div" &&
      element.attrs.some(
        (a) => a.name === "class" && a.value.includes("kp-md-table-wrap"),
      )
    ) {
      write(element, side, out);
      continue;
    }
    if (tag === "pre") {
      const code = element.childNodes.find(
        (child): child is Element => "tagName" in child,
      );
      if (code?.tagName === "code") {
        // Marked so the white space inside is left as it is.
        const text = textOf(code).replace(/\n+$/, "");
        out.push(`<pre><code>\u0001${escapeText(text)}\u0002</code></pre>`);
        continue;
      }
    }
    out.push(`<${tag}${attributesOf(element, side)}>`);
    const content =
      tag === "template"
        ? (element as unknown as { content: ParentNode }).content
        : element;
    write(content, side, out);
    if (!VOID.has(tag)) out.push(`</${tag}>`);
  }
}

const VOID = new Set(
  "area base br col embed hr img input link meta source track wbr".split(" "),
);

/** The comparable form of `html`; `side` says which differences apply. */
export function comparableHtml(
  html: string,
  side: "expected" | "drawn",
): string {
  const out: string[] = [];
  write(parseFragment(html), side, out);
  // White space outside code blocks: runs count as one space, and none
  // counts next to a block element's tags.
  return out
    .join("")
    .split(/(\u0001[^\u0002]*\u0002)/)
    .map((part, i) => {
      if (i % 2 === 1) return part.slice(1, -1);
      return part
        .replace(/\s+/g, " ")
        .replace(/<((?!code\b)[a-z0-9]+)([^>]*)> <\/\1>/g, "<$1$2></$1>")
        .replace(/ ?(<\/?([a-z0-9]+)[^>]*>) ?/g, (match, tag, name) =>
          BLOCK.has(name) ? tag : match,
        );
    })
    .join("")
    .trim();
}
