import { describe, expect, it } from "vitest";
import { buildMindMapTree } from "./tree";
import { cleanNodeHtml } from "./nodeHtml";

describe("node HTML cleaning", () => {
  it.each([
    ['<img src="a.png" onerror="alert(1)">', '<img src="a.png">'],
    ['<a href="javascript:alert(1)">x</a>', '<a href="">x</a>'],
    [
      '<a href="https://example.com/" onclick="x()">x</a>',
      '<a href="https://example.com/">x</a>',
    ],
    ["a<script>alert(1)</script>b", "ab"],
    [
      '<svg><a href="javascript:x()">t</a></svg>',
      '<svg><a href="">t</a></svg>',
    ],
    ["<strong>kept</strong> &amp; text", "<strong>kept</strong> &amp; text"],
    ["plain 文本", "plain 文本"],
  ])("%s", (html, expected) => {
    expect(cleanNodeHtml(html)).toBe(expected);
  });

  it("every node of a built tree is cleaned", () => {
    const tree = buildMindMapTree(
      '# T <span onmouseover="x()">s</span>\n- <a href="javascript:x()">l</a>\n- <img src=x onerror=alert(1)>',
    );
    const all = [tree, ...tree.children].map((node) => node.content).join("\n");
    expect(all).not.toMatch(/onmouseover|onerror|javascript:/);
    expect(all).toContain("<span>s</span>");
  });
});
