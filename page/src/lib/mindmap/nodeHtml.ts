import type { Root } from "hast";
import { fromParse5 } from "hast-util-from-parse5";
import { toParse5 } from "hast-util-to-parse5";
import { parseFragment, serialize, type DefaultTreeAdapterMap } from "parse5";
import { applyRawHtmlRules } from "../markdown/rawHtmlRules";
import { applyUrlFilter } from "../markdown/urlFilter";

/**
 * Cleans the HTML of one mind-map node with the preview's rules for HTML in a
 * note: script elements and event-handler attributes go, URLs with a scheme
 * outside the allowed list are emptied.
 */
export function cleanNodeHtml(html: string): string {
  if (!/[<&]/.test(html)) return html;
  const tree = fromParse5(parseFragment(html)) as Root;
  applyRawHtmlRules(tree);
  applyUrlFilter(tree);
  return serialize(toParse5(tree) as DefaultTreeAdapterMap["parentNode"]);
}
