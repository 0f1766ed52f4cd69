import { describe, expect, it } from "vitest";
import { CHUNKED_TABLE_MIN_ROWS, tableRuns } from "./tableChunks";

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
