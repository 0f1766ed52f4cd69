// Notes whose bulk is one Markdown block: a table pasted from a spreadsheet
// (thousands of rows, no blank line) and text pasted from a PDF (one
// paragraph of many lines, with links and bold). Deterministic.

/** A table of `rows` rows of about 75 bytes each (4,000 rows: about 300 KB). */
export function hugeTable(rows = 4000) {
  const lines = [
    "| 编号 | Gate | Level (m) | Flow (L/s) | Opening | State | Inspector | Checked | Note |",
    "|---:|:---|---:|---:|---:|:---:|:---|:---|:---|",
  ];
  for (let i = 1; i <= rows; i++)
    lines.push(
      `| ${i} | G-${(i * 37) % 1000} | ${100 + (i % 50)}.${i % 10} | ${(i * 7) % 90}.${i % 3} | ${(i * 13) % 100}% | ${i % 4 ? "open" : "shut"} | Wang ${i % 9} | 2026-${(i % 12) + 1}-${(i % 28) + 1} | 复测 ${i % 13} |`,
    );
  return lines.join("\n");
}

/** One paragraph of about `bytes` bytes: many lines, no blank line. */

export function hugeParagraph(bytes = 300 * 1024) {
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line =
      i % 3 === 0
        ? `Inspection ${i} of the **spillway gate** found seepage near the abutment; see [report ${i}](https://example.invalid/r/${i}) for the`
        : i % 3 === 1
          ? `readings of piezometer P${i % 40}, which rose by ${i % 9}.${i % 7} m after the flood, and the _dam crest_ settlement 渗流量约 ${i % 7} L/s`
          : `remains within the limits set in the design report (https://example.invalid/d/${i}); **recheck** before the next impounding.`;
    lines.push(line);
    size += Buffer.byteLength(line) + 1;
  }
  return lines.join("\n");
}
