import type { Element, Root } from "hast";
import { describe, expect, it } from "vitest";
import { applyUrlFilter, filterUrl } from "./urlFilter";

describe("filterUrl", () => {
  it.each([
    ["https://example.com/a?b#c", true],
    ["HTTP://EXAMPLE.COM", true],
    ["mailto:a@b.c", true],
    ["irc://host/chan", true],
    ["ircs://host/chan", true],
    ["xmpp:user@host", true],
    ["localimage://img_1", true],
    ["localattachment://att-2", true],
    ["videofile://vid_3", true],
    ["relative/path.png", true],
    ["#section", true],
    ["docs/page#part", true],
    ["/abs/x:y", true],
    ["?q=a:b", true],
    ["#frag:colon", true],
    ["", true],
    ["javascript:alert(1)", false],
    ["JavaScript:alert(1)", false],
    ["data:text/html;base64,AAAA", false],
    ["blob:kestrelpad://localhost/1", false],
    ["file:///etc/passwd", false],
    ["vbscript:x", false],
    ["LocalImage://img_1", false],
    ["kestrelpad://localhost/ipc/x", false],
  ])("%s is kept: %s", (url, kept) => {
    expect(filterUrl(url)).toBe(kept ? url : "");
  });
});

describe("applyUrlFilter", () => {
  const element = (
    tagName: string,
    properties: Element["properties"],
  ): Element => ({
    type: "element",
    tagName,
    properties,
    children: [],
  });

  it.each<[string, string, boolean]>([
    ["a", "href", true],
    ["area", "href", true],
    ["img", "src", true],
    ["iframe", "src", true],
    ["video", "poster", true],
    ["blockquote", "cite", true],
    ["form", "action", true],
    ["button", "formAction", true],
    ["object", "data", true],
    ["div", "itemId", true],
    ["div", "src", false],
    ["img", "href", false],
  ])("checks %s %s: %s", (tag, attribute, checked) => {
    const tree: Root = {
      type: "root",
      children: [element(tag, { [attribute]: "javascript:x" })],
    };
    applyUrlFilter(tree);
    expect((tree.children[0] as Element).properties[attribute]).toBe(
      checked ? "" : "javascript:x",
    );
  });
});
