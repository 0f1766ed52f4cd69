import { describe, expect, it } from "vitest";
import type { Element, Root } from "hast";
import {
  closeLayout,
  columnLayout,
  columnSamples,
  mergeSamples,
  sampleTable,
  samplesKey,
  textUnits,
  measureText,
  isWide,
} from "./tableColumns";

const cell = (tagName: "th" | "td", text: string): Element => ({
  type: "element",
  tagName,
  properties: {},
  children: [
    {
      type: "element",
      tagName: "strong",
      properties: {},
      children: [{ type: "text", value: text }],
    },
  ],
});

const row = (tagName: "th" | "td", texts: string[]): Element => ({
  type: "element",
  tagName: "tr",
  properties: {},
  children: texts.flatMap((text) => [
    { type: "text" as const, value: "\n" },
    cell(tagName, text),
  ]),
});

function tableTree(head: string[], body: string[][]): Root {
  const section = (tagName: string, rows: Element[]): Element => ({
    type: "element",
    tagName,
    properties: {},
    children: rows,
  });
  return {
    type: "root",
    children: [
      {
        type: "element",
        tagName: "table",
        properties: {},
        children: [
          section("thead", [row("th", head)]),
          section(
            "tbody",
            body.map((texts) => row("td", texts)),
          ),
        ],
      },
    ],
  };
}

const cellText = (cell: Element) =>
  ((cell.children[0] as Element).children[0] as { value: string }).value;

describe("table column widths", () => {
  it.each([
    ["abc", 3],
    ["渗流量", 6],
    ["Ｆ１", 4],
    ["a😀", 3],
    ["", 0],
  ])("counts %j as %i units", (text, units) => {
    expect(textUnits(text)).toBe(units);
  });

  it("measures a text and its longest word as counting each character and splitting at white space does", () => {
    // The straightforward reading of the two widths (by code point, words
    // split at white space), checked against the one-pass measure on
    // generated texts of every kind of character.
    const units = (t: string) =>
      [...t].reduce((n, ch) => n + (isWide(ch.codePointAt(0)!) ? 2 : 1), 0);
    const reference = (t: string) => ({
      units: units(t),
      word: Math.max(0, ...t.split(/\s+/).map(units)),
    });
    const pieces = [
      "a",
      "Z",
      "9",
      "渗",
      "流",
      "Ｆ",
      "😀",
      "𠀀",
      "\ud800",
      "\udc00",
      " ",
      "\t",
      "\n",
      "\u00a0",
      "\u3000",
      "\u2003",
      "\ufeff",
      "\u200b",
      "-",
      "，",
    ];
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
    for (let round = 0; round < 2000; round++) {
      let text = "";
      const length = next() % 12;
      for (let i = 0; i < length; i++) text += pieces[next() % pieces.length];
      expect(measureText(text), JSON.stringify(text)).toEqual(reference(text));
    }
  });

  it("samples each column's widest cell and the cell with its longest word, over runs, inside inline elements", () => {
    const first = tableTree(
      ["No.", "Description"],
      [
        ["1", "a b c d e f g h i j k l m n"],
        ["12345", "supercalifragilistic"],
        ["3"],
      ],
    );
    const second = tableTree(["No.", "Description"], [["123456789", "x"]]);
    const one = columnSamples(first);
    expect(columnSamples(first)).toBe(one);
    expect(
      one.map((s) => [cellText(s.widest), cellText(s.longestWord)]),
    ).toEqual([
      ["12345", "12345"],
      ["a b c d e f g h i j k l m n", "supercalifragilistic"],
    ]);
    const merged = mergeSamples([one, columnSamples(second)]);
    expect(merged.map((s) => cellText(s.widest))).toEqual([
      "123456789",
      "a b c d e f g h i j k l m n",
    ]);
    // The header is not sampled: the sample table carries it whole.
    const table = sampleTable(
      (first.children[0] as Element).children[0] as Element,
      merged,
    );
    const [head, body] = (table.children[0] as Element).children as Element[];
    expect(head.tagName).toBe("thead");
    expect(body.children).toHaveLength(2);
    // Ids (a footnote call's) are not repeated in the hidden sample.
    const withId = tableTree(["a"], [["x"]]);
    const cell = ((withId.children[0] as Element).children[1] as Element)
      .children[0] as Element;
    ((cell.children[1] as Element).children[0] as Element).properties.id =
      "fnref-1";
    const copy = sampleTable(undefined, columnSamples(withId));
    expect(JSON.stringify(copy)).not.toContain("fnref-1");
    expect(JSON.stringify(copy)).toContain('"x"');
  });

  it("measures again only now and then while a cell grows by one letter at a time", () => {
    const keys = new Set<string>();
    for (let typed = 0; typed <= 60; typed++) {
      const tree = tableTree(["a", "b"], [["12", "复测" + "x".repeat(typed)]]);
      keys.add(samplesKey(columnSamples(tree)));
    }
    expect(keys.size).toBeGreaterThan(3);
    expect(keys.size).toBeLessThanOrEqual(15);
  });

  it.each([
    ["a change too small to see", ["20%", "80%"], ["20.9%", "79.1%"], true],
    ["a column a few points wider", ["20%", "80%"], ["23%", "77%"], false],
    ["a few pixels", ["400px", "500px"], ["405px", "498px"], true],
    ["a wider column in pixels", ["400px", "500px"], ["400px", "530px"], false],
    ["shares against pixels", ["40%", "60%"], ["400px", "600px"], false],
    ["another number of columns", ["50%", "50%"], ["30%", "30%", "40%"], false],
  ])("keeps the old widths for %s: %j → %j is %s", (_, old, next, kept) => {
    const layout = (widths: string[]) => ({
      widths,
      width: widths[0].endsWith("%") ? "100%" : "900px",
    });
    expect(closeLayout(layout(old), layout(next))).toBe(kept);
    expect(closeLayout(null, layout(next))).toBe(false);
  });

  it("shares out the width while the table fits, and keeps the pixels when it does not", () => {
    const fits = columnLayout([100, 300, 100], 600);
    expect(fits).toEqual({ widths: ["20%", "60%", "20%"], width: "100%" });
    expect(columnLayout([400.4, 500.4], 600)).toEqual({
      widths: ["400px", "500px"],
      width: "900px",
    });
  });
});
