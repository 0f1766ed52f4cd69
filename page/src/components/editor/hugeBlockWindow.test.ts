import { describe, expect, it } from "vitest";
import { blockWindowEnd, blockWindowStart } from "./hugeBlockWindow";

const rows = (n: number, from = 1) =>
  Array.from({ length: n }, (_, i) => `| ${from + i} | v${from + i} |`);
const TABLE_HEAD = "| n | v |\n|---|:--|\n";

/** The line of `text` a position falls on, for readable expectations. */
const lineAt = (text: string, pos: number) =>
  text.slice(
    pos,
    text.indexOf("\n", pos) < 0 ? undefined : text.indexOf("\n", pos),
  );

describe("blockWindowStart", () => {
  it("starts a table's window at the row the viewport wants, after its header", () => {
    const text = TABLE_HEAD + rows(50).join("\n");
    const want = text.indexOf("| 30 |") + 3;
    const start = blockWindowStart(text, 100, 100 + want);
    expect(start).not.toBeNull();
    expect(start!.header).toEqual({ from: 100, to: 100 + TABLE_HEAD.length });
    expect(lineAt(text, start!.from - 100)).toBe("| 30 | v30 |");
  });

  const paragraph = (lines: string[]) => lines.join("\n");
  const plainLines = (n: number) =>
    Array.from(
      { length: n },
      (_, i) => `line ${i} with **bold** and [a link](u${i})`,
    );
  const cases: [string, string, string | null][] = [
    [
      "a plain line of a paragraph",
      paragraph([...plainLines(20), "target line", ...plainLines(3)]),
      "target line",
    ],
    [
      "not inside a code span running over lines",
      paragraph([
        ...plainLines(20),
        "open `code",
        "still code",
        "closed` here",
        "target line",
      ]),
      "target line",
    ],
    [
      "not right after a line that leaves emphasis open",
      paragraph([
        ...plainLines(20),
        "open *emphasis",
        "target line",
        "closed* here",
      ]),
      "open *emphasis",
    ],
    [
      "loose stars open nothing",
      paragraph([...plainLines(20), "2 * 3 is six", "target line"]),
      "target line",
    ],
    [
      "not on a line the parser would read as a link definition",
      paragraph([...plainLines(20), "[x]: is text here", "target line"]),
      "target line",
    ],
    [
      "not on a line followed by what reads as a table's delimiter row",
      paragraph([...plainLines(20), "target line | b", "--|--"]),
      plainLines(20)[19],
    ],
    [
      "nothing once a list item interrupts the paragraph",
      paragraph([...plainLines(20), "- item", "target line"]),
      null,
    ],
    [
      "nothing once a heading interrupts it",
      paragraph([...plainLines(20), "# head", "target line"]),
      null,
    ],
    [
      "nothing past a blank line",
      paragraph([...plainLines(20), "", "target line"]),
      null,
    ],
    [
      "nothing in a list",
      paragraph(["- a", ...plainLines(20), "target line"]),
      null,
    ],
  ];
  it.each(cases)("%s", (_name, text, expected) => {
    const start = blockWindowStart(text, 0, text.lastIndexOf("target line"));
    if (expected === null) expect(start).toBeNull();
    else {
      expect(start?.header).toBeNull();
      expect(lineAt(text, start!.from)).toBe(expected);
    }
  });

  it("a table row that starts a list ends the table", () => {
    const text =
      TABLE_HEAD + [...rows(20), "- not a row", ...rows(5, 21)].join("\n");
    expect(blockWindowStart(text, 0, text.indexOf("| 23 |"))).toBeNull();
  });
});

describe("blockWindowEnd", () => {
  const cases: [string, string, boolean, string, number | "end" | null][] = [
    [
      "a table ends its window at the row end past the viewport",
      rows(10).join("\n"),
      true,
      "| 5 |",
      4,
    ],
    [
      "a paragraph ends at a line end where nothing is open",
      "a\nb *x\ny* c\nd\ne",
      false,
      "b *x",
      2,
    ],
    [
      "a paragraph does not end before a setext underline",
      "a\nb\n---\nd",
      false,
      "b",
      2,
    ],
    [
      "one that never closes again ends nowhere in the text read",
      "a\n`b\nc\nd",
      false,
      "`b",
      null,
    ],
    [
      "unless the text read ends the document",
      "a\n`b\nc\nd",
      false,
      "`b",
      "end",
    ],
  ];
  it.each(cases)("%s", (_name, text, table, want, expected) => {
    const wantTo = text.indexOf(want);
    const atEnd = expected === "end";
    const end = blockWindowEnd(text, 1000, table, 1000 + wantTo, atEnd);
    if (expected === null) expect(end).toBeNull();
    else if (expected === "end") expect(end).toBe(1000 + text.length);
    else {
      // The end of the line numbered `expected` (from 0).
      const lines = text.split("\n");
      const lineEnd = lines.slice(0, expected + 1).join("\n").length;
      expect(end).toBe(1000 + lineEnd);
    }
  });
});
