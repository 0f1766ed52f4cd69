// The turndown converter for pasted HTML: ATX headings, fenced code, "-"
// bullets, "*" emphasis and "**" strong, the GFM plugin, and a table-cell rule
// that keeps every cell on one line.

import TurndownService from "turndown";
import { gfm } from "turndown-plugin-gfm";

function isFirstChild(node: Node): boolean {
  return node.parentNode?.firstChild === node;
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
