import { describe, expect, it } from "vitest";
import { CHUNKED_TABLE_MIN_ROWS, paragraphRuns, tableRuns } from "./blockRuns";

const HEAD = "| n | gate | note |\n|--:|:-----|------|";
const rows = (n: number) =>
  Array.from({ length: n }, (_, i) => `| ${i} | G${i} | **r${i}** |`);
const table = (lines: string[]) => `${HEAD}\n${lines.join("\n")}`;

describe("tableRuns", () => {
  const whole: [string, string][] = [
    ["a table shorter than the limit", table(rows(CHUNKED_TABLE_MIN_ROWS - 1))],
    ["a paragraph", rows(400).join("\n").replace(/\|/g, "")],
    [
      "a header whose cells the delimiter row does not match",
      table(rows(400)).replace("|--:|", "|"),
    ],
    [
      "a line that starts a list",
      table([...rows(300), "- item | x", ...rows(10)]),
    ],
    ["a line without a pipe", table([...rows(300), "loose text", ...rows(10)])],
    [
      "an indented line",
      table([...rows(300), "    | 1 | 2 | 3 |", ...rows(10)]),
    ],
  ];
  it.each(whole)("leaves %s whole", (_name, block) => {
    expect(tableRuns(block)).toBeNull();
  });

  it("cuts a long table into runs that each start with the header and together hold every row in order", () => {
    const lines = rows(1000);
    const runs = tableRuns(table(lines))!;
    expect(runs.length).toBeGreaterThan(1);
    for (const run of runs) expect(run.text.startsWith(`${HEAD}\n`)).toBe(true);
    expect(runs.flatMap((run) => run.text.split("\n").slice(2))).toEqual(lines);
    expect(runs.map((run) => run.firstRow)).toEqual(
      runs.map(
        (_, i) => 2 + runs.slice(0, i).reduce((n, run) => n + run.rows, 0),
      ),
    );
  });

  it("keeps the other runs' text when a row is edited, added or removed", () => {
    const lines = rows(2000);
    const before = new Set(tableRuns(table(lines))!.map((run) => run.text));
    const edits: [string, string[]][] = [
      [
        "edited",
        lines.map((line, i) =>
          i === 1000 ? line.replace("G1000", "G1000 changed") : line,
        ),
      ],
      [
        "added",
        [...lines.slice(0, 1000), "| new | row | here |", ...lines.slice(1000)],
      ],
      ["removed", [...lines.slice(0, 1000), ...lines.slice(1001)]],
    ];
    for (const [, edited] of edits) {
      const after = tableRuns(table(edited))!;
      const changed = after.filter((run) => !before.has(run.text));
      // The run holding the edit, and at most the one after it when the edit
      // moved a cut.
      expect(changed.length).toBeLessThanOrEqual(2);
      expect(changed.length).toBeGreaterThan(0);
    }
  });
});

describe("paragraphRuns", () => {
  const plain = (n: number) =>
    Array.from(
      { length: n },
      (_, i) => `line ${i} with **bold** and [a link](u${i})`,
    );

  const whole: [string, string[]][] = [
    ["a paragraph shorter than the limit", plain(CHUNKED_TABLE_MIN_ROWS - 1)],
    [
      "one that a heading interrupts",
      [...plain(300), "# heading", ...plain(10)],
    ],
    [
      "one that a list item interrupts",
      [...plain(300), "- item", ...plain(10)],
    ],
    [
      "one with a line that could be a table's delimiter row",
      [...plain(300), "--|--", ...plain(10)],
    ],
    ["one that starts with a link definition", ["[x]: /u", ...plain(300)]],
  ];
  it.each(whole)("leaves %s whole", (_name, lines) => {
    expect(paragraphRuns(lines.join("\n"))).toBeNull();
  });

  it("cuts only where no inline syntax is open and the next line starts as text", () => {
    // Every third line opens a code span that the next line closes; every
    // fifth ends in a backslash (a hard break).
    const lines = Array.from({ length: 1200 }, (_, i) =>
      i % 3 === 0
        ? `open \`code ${i}`
        : i % 3 === 1
          ? `closed\` ${i}${i % 5 === 0 ? "\\" : ""}`
          : `text ${i}`,
    );
    const runs = paragraphRuns(lines.join("\n"))!;
    expect(runs.length).toBeGreaterThan(1);
    expect(runs.flatMap((run) => run.text.split("\n"))).toEqual(lines);
    for (const run of runs.slice(1)) {
      const before = lines[run.firstRow - 1];
      expect(before).not.toMatch(/^open|\\$/);
    }
  });
});
