import type { Element, ElementContent, Root } from "hast";
import { describe, expect, it } from "vitest";
import { markSearchTerm } from "./searchMarking";

const text = (value: string): ElementContent => ({ type: "text", value });
const el = (tagName: string, ...children: ElementContent[]): Element => ({
  type: "element",
  tagName,
  properties: {},
  children,
});

/** Writes marks as [..] and elements as <tag>..</tag>. */
function show(node: Root | ElementContent): string {
  if (node.type === "text") return node.value;
  if (node.type === "root")
    return node.children.map((c) => show(c as ElementContent)).join("");
  if (node.type !== "element") return "";
  const inner = node.children.map(show).join("");
  return node.tagName === "mark"
    ? `[${inner}]`
    : `<${node.tagName}>${inner}</${node.tagName}>`;
}

describe("markSearchTerm", () => {
  it.each([
    [
      "a.b",
      [el("p", text("A.B and axb and a.b"))],
      "<p>[A.B] and axb and [a.b]</p>",
    ],
    ["水库", [el("p", text("梅山水库与水库"))], "<p>梅山[水库]与[水库]</p>"],
    ["x", [el("p", text("x"))], "<p>[x]</p>"],
    ["(a)", [el("p", text("f(a) + a"))], "<p>f[(a)] + a</p>"],
    [
      "ab",
      [el("p", text("a"), el("strong", text("b")))],
      "<p>a<strong>b</strong></p>",
    ],
    [
      "a",
      [el("p", el("code", text("a"))), el("pre", el("code", text("a")))],
      "<p><code>a</code></p><pre><code>a</code></pre>",
    ],
    ["aa", [el("p", text("aaa"))], "<p>[aa]a</p>"],
  ])("term %s", (term, children, expected) => {
    expect(show(markSearchTerm({ type: "root", children }, term))).toBe(
      expected,
    );
  });

  it("leaves the input tree and unchanged subtrees as they were", () => {
    const untouched = el("p", text("nothing"));
    const tree: Root = {
      type: "root",
      children: [untouched, el("p", text("hit"))],
    };
    const marked = markSearchTerm(tree, "hit");
    expect(show(tree)).toBe("<p>nothing</p><p>hit</p>");
    expect(marked.children[0]).toBe(untouched);
  });

  it("returns the same tree for an empty term", () => {
    const tree: Root = { type: "root", children: [el("p", text("a"))] };
    expect(markSearchTerm(tree, "")).toBe(tree);
  });
});
