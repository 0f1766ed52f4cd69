import { describe, expect, it } from "vitest";
import {
  hasChildren,
  levelOnePositions,
  scanHeadings,
  visibleEntries,
  type HeadingEntry,
} from "./outline";

describe("scanHeadings", () => {
  it.each<[string, string, [number, string, number][]]>([
    [
      "levels and lines",
      "# A\ntext\n## B\n###### F",
      [
        [1, "A", 1],
        [2, "B", 3],
        [6, "F", 4],
      ],
    ],
    ["heading inside a fence", "```\n# no\n```\n# yes", [[1, "yes", 4]]],
    ["tilde fence", "~~~\n# no\n~~~\n# yes", [[1, "yes", 4]]],
    [
      "four backticks not closed by three",
      "````\n```\n# no\n````\n# yes",
      [[1, "yes", 5]],
    ],
    [
      "closing fence with text after it",
      "```\n``` x\n# no\n```\n# yes",
      [[1, "yes", 5]],
    ],
    [
      "indented fence up to three spaces",
      "   ```\n# no\n   ```\n# yes",
      [[1, "yes", 4]],
    ],
    ["four spaces is no fence", "    ```\n# yes", [[1, "yes", 2]]],
    ["never closed fence", "# a\n```\n# b", [[1, "a", 1]]],
    ["seven hashes and no space", "####### x\n#x\n# ok", [[1, "ok", 3]]],
    ["not in column 1", " # a\n> # b\n- # c", []],
    ["setext", "Title\n===", []],
    ["closing hashes stay", "## A ##", [[2, "A ##", 1]]],
    ["inline code left out", "## use `a` here", [[2, "use  here", 1]]],
    ["only code", "# `x`", []],
    ["trailing carriage return", "# A\r\n", [[1, "A", 1]]],
  ])("%s", (_, text, expected) => {
    expect(scanHeadings(text).map((h) => [h.level, h.text, h.line])).toEqual(
      expected,
    );
  });
});

describe("outline visibility", () => {
  const entries: HeadingEntry[] = [
    { level: 1, text: "A", line: 1 },
    { level: 2, text: "B", line: 2 },
    { level: 3, text: "C", line: 3 },
    { level: 2, text: "D", line: 4 },
  ];
  const names = (collapsed: number[]) =>
    visibleEntries(entries, new Set(collapsed))
      .map((i) => entries[i].text)
      .join("");

  it.each([
    [[], "ABCD"],
    [[0], "A"],
    [[1], "ABD"],
    [[1, 0], "A"],
    [[3], "ABCD"],
  ])("collapsed %j shows %s", (collapsed, shown) => {
    expect(names(collapsed)).toBe(shown);
  });

  it("knows which entries have children", () => {
    expect(entries.map((_, i) => hasChildren(entries, i))).toEqual([
      true,
      true,
      false,
      false,
    ]);
  });

  it("collapses all to level one", () => {
    expect([...levelOnePositions(entries)]).toEqual([0]);
    expect(levelOnePositions(entries.slice(1)).size).toBe(0);
  });
});
