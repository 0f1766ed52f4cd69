import { describe, expect, it } from "vitest";
import { buildMindMapTree, hasBranches, type MindMapNode } from "./tree";

/** The tree as nested [text, children] pairs, tags stripped from the text. */
function shape(node: MindMapNode): unknown {
  const text = node.content.replace(/<[^>]*>/g, "").trim();
  return node.children.length ? [text, node.children.map(shape)] : text;
}

describe("mind-map tree", () => {
  it.each([
    [
      "two top-level headings: a root without text and two branches",
      "# A\n## A1\n- a\n# B\n- b1\n- b2",
      [
        "",
        [
          ["A", [["A1", ["a"]]]],
          ["B", ["b1", "b2"]],
        ],
      ],
    ],
    ["a single heading is the root", "# 主题\n## 分支", ["主题", ["分支"]]],
    [
      "a list under a heading with sub-headings is dropped",
      "# T\n- gone\n## S\n- kept",
      ["T", [["S", ["kept"]]]],
    ],
    [
      "a level-1 heading after a top-level level-2 heading keeps only the former",
      "## A\n# B\n## C",
      ["B", ["C"]],
    ],
    [
      "ordered items are numbered from the list's start",
      "# T\n3. x\n4. y",
      ["T", ["3. x", "4. y"]],
    ],
    [
      "a paragraph's only picture is a leaf, its text dropped; two pictures or plain text are not shown",
      "# T\n![p](a.png) with text\n\ntext only\n\n![q](b.png) ![r](c.png)",
      ["T", [""]],
    ],
    [
      "a picture, like a table or code, ranks below headings",
      "# T\n![p](a.png)\n## U",
      ["T", ["U"]],
    ],
    [
      "front matter title names a root without text",
      "---\ntitle: 标题\nother: 1\n---\n# A\n# B",
      ["标题", ["A", "B"]],
    ],
    [
      "front matter is removed even without a title; its other settings are not applied",
      "---\nmarkmap:\n  htmlParser:\n    selector: h1\n---\n# A\n## B",
      ["A", ["B"]],
    ],
    [
      "a title does not replace a root's own text",
      "---\ntitle: 标题\n---\n# A\n## B",
      ["A", ["B"]],
    ],
  ])("%s", (_name, code, expected) => {
    expect(shape(buildMindMapTree(code))).toEqual(expected);
  });

  it.each([
    ["", false],
    ["   \n", false],
    ["# 主题", false],
    ["plain paragraph", false],
    ["# 主题\n## 分支", true],
    ["- a\n- b", true],
  ])("block %j has branches: %s", (code, expected) => {
    expect(hasBranches(buildMindMapTree(code))).toBe(expected);
  });

  it.each([
    ["<!-- markmap: fold -->", 1],
    ["<!-- markmap: foldAll -->", 2],
  ])("the comment %s folds its node", (comment, fold) => {
    const tree = buildMindMapTree(`# T\n## S ${comment}\n### U\n## V`);
    expect(tree.children[0].payload?.fold).toBe(fold);
    expect(tree.children[1].payload?.fold).toBeUndefined();
  });

  it("a lone picture keeps its rendered image", () => {
    expect(buildMindMapTree("# T\n![p](a.png)").children[0].content).toMatch(
      /^<img src="a.png" alt="p">$/,
    );
  });

  it("task boxes show as symbols in headings and list items", () => {
    const tree = buildMindMapTree("# [x] done\n- [ ] open\n- [x] ticked");
    expect([tree, ...tree.children].map((node) => node.content)).toEqual([
      "☑ done",
      "☐ open",
      "☑ ticked",
    ]);
  });

  it.each([
    ["TeX stays as written", "# T\n- $E=mc^2$", "$E=mc^2$"],
    [
      "fenced code stays as source without highlighting",
      "# T\n```js\nlet a = 1;\n```",
      "let a = 1;",
    ],
    [
      "inserted, marked, sub and sup text",
      "# T\n- ++i++ ==m== ~s~ ^p^",
      "<ins>i</ins> <mark>m</mark> <sub>s</sub> <sup>p</sup>",
    ],
  ])("%s", (_name, code, expected) => {
    expect(buildMindMapTree(code).children[0].content).toContain(expected);
  });
});
