import { describe, expect, it } from "vitest";
import type { PreviewBlock } from "../markdown/previewDocument";
import {
  DEFAULT_LINE_PX,
  GROUP,
  groupHeight,
  groupOfLine,
  groupsAtEnd,
  groupsInView,
  groupsOf,
} from "./windowing";

/** `n` blocks of two lines each, one blank line between them. */
const blocks = (n: number): PreviewBlock[] =>
  Array.from({ length: n }, (_, i) => ({
    key: `k${i}`,
    line: 1 + i * 3,
    lineCount: 2,
    tree: null,
  }));

describe("groupsOf", () => {
  it("cuts the blocks into groups that add up their lines and name their content", () => {
    const groups = groupsOf(blocks(GROUP * 2 + 5));
    expect(groups.map((g) => [g.first, g.blocks.length, g.lines])).toEqual([
      [0, GROUP, GROUP * 2],
      [GROUP, GROUP, GROUP * 2],
      [GROUP * 2, 5, 10],
    ]);
    const edited = blocks(GROUP * 2 + 5);
    edited[GROUP] = { ...edited[GROUP], key: "new" };
    expect(
      groupsOf(edited).map((g, i) => g.signature === groups[i].signature),
    ).toEqual([true, false, true]);
  });
});

describe("groupHeight", () => {
  const [group] = groupsOf(blocks(GROUP));
  const cases: [
    string,
    Map<string, number>,
    { px: number; lines: number },
    number,
  ][] = [
    [
      "its measured height",
      new Map([[group.signature, 1234]]),
      { px: 10, lines: 1 },
      1234,
    ],
    [
      "its lines at the pixels per line seen",
      new Map(),
      { px: 300, lines: 10 },
      group.lines * 30,
    ],
    [
      "its lines at the default before any measure",
      new Map(),
      { px: 0, lines: 0 },
      group.lines * DEFAULT_LINE_PX,
    ],
  ];
  it.each(cases)("is %s", (_name, measured, scale, expected) => {
    expect(groupHeight(group, measured, scale)).toBe(expected);
  });
});

describe("groupsInView", () => {
  // Ten groups of 1000 px; a screen of 400 px draws 1.5 screens above and below.
  const heights = Array(10).fill(1000);
  const cases: [string, number, { from: number; to: number }][] = [
    ["at the top", 0, { from: 0, to: 2 }],
    ["in the middle", 4500, { from: 3, to: 6 }],
    ["across a boundary", 3900, { from: 3, to: 5 }],
    ["past the end", 20_000, { from: 9, to: 10 }],
  ];
  it.each(cases)(
    "draws the groups near the view %s",
    (_name, top, expected) => {
      expect(groupsInView(heights, top, 400)).toEqual(expected);
    },
  );
});

describe("groupsAtEnd", () => {
  it("draws the last groups that fill the screen and its overscan", () => {
    expect(groupsAtEnd([500, 500, 500, 500, 500, 500], 400)).toEqual({
      from: 4,
      to: 6,
    });
    expect(groupsAtEnd([500], 4000)).toEqual({ from: 0, to: 1 });
  });
});

describe("groupOfLine", () => {
  const groups = groupsOf(blocks(GROUP * 3));
  const heights = [100, 200, 300];
  const cases: [string, number, { group: number; top: number }][] = [
    ["on the first line", 1, { group: 0, top: 0 }],
    ["in the second group", groups[1].blocks[3].line, { group: 1, top: 100 }],
    [
      "on the line of a group's first block",
      groups[2].blocks[0].line,
      { group: 2, top: 300 },
    ],
    ["past the last block", 1_000_000, { group: 2, top: 300 }],
  ];
  it.each(cases)("finds the group %s", (_name, line, expected) => {
    expect(groupOfLine(groups, heights, line)).toEqual(expected);
  });
});
