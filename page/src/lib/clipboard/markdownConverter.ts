// The turndown converter for pasted HTML: ATX headings, fenced code, "-"
// bullets, "*" emphasis and "**" strong that never run over a line break at
// their ends, <u> kept as HTML, the GFM plugin, and a table-cell rule that
// keeps every cell on one line.

import TurndownService from "turndown";
import { gfm } from "turndown-plugin-gfm";

function isFirstChild(node: Node): boolean {
  return node.parentNode?.firstChild === node;
}

/**
 * Wraps inline content in `open` and `close`, keeping line breaks at its ends
 * outside the marks (a bold run ending in <br> must still close its bold).
 * Content that spans paragraphs is left unmarked: marks cannot cross a blank
 * line.
 */
function mark(content: string, open: string, close: string): string {
  const [, lead, core, trail] = /^(\s*)([\s\S]*?)(\s*)$/.exec(content)!;
  if (!core) return lead.includes("\n") || trail.includes("\n") ? content : "";
  if (/\n[ \t]*\n/.test(core)) return content;
  return lead + open + core + close + trail;
}

export function createMarkdownConverter(): TurndownService {
  const service = new TurndownService({
    headingStyle: "atx",
    codeBlockStyle: "fenced",
    bulletListMarker: "-",
    emDelimiter: "*",
    strongDelimiter: "**",
  });
  service.use(gfm);
  // Line breaks at a paragraph's ends would leave lines of bare spaces.
  service.addRule("paragraphWithoutEdgeBreaks", {
    filter: "p",
    replacement: (content) =>
      "\n\n" + content.replace(/^(?:[ \t]*\n)+/, "").trimEnd() + "\n\n",
  });
  service.addRule("strongWithinLine", {
    filter: ["strong", "b"],
    replacement: (content) => mark(content, "**", "**"),
  });
  service.addRule("emphasisWithinLine", {
    filter: ["em", "i"],
    replacement: (content) => mark(content, "*", "*"),
  });
  // Underline has no Markdown form; the preview renders the raw element.
  service.addRule("underline", {
    filter: ["u"],
    replacement: (content) => mark(content, "<u>", "</u>"),
  });
  // Added after the plugin, so it takes precedence over the plugin's own cell
  // rule: cell content spanning paragraphs or lines would break the row.
  service.addRule("singleLineTableCell", {
    filter: ["th", "td"],
    replacement: (content, node) =>
      (isFirstChild(node) ? "| " : " ") +
      content.replace(/\s+/g, " ").trim() +
      " |",
  });
  // The plugin reads the first row of every table and fails on a table
  // without rows; such a table is kept as HTML like any other table it does
  // not convert.
  service.addRule("tableWithoutRows", {
    filter: (node) =>
      node.nodeName === "TABLE" && (node as HTMLTableElement).rows.length === 0,
    replacement: (_content, node) =>
      `\n\n${(node as HTMLElement).outerHTML}\n\n`,
  });
  return service;
}
