// A deterministic Markdown note of about `bytes` bytes mixing what engineers
// write: headings, paragraphs with emphasis and links, lists, task lists,
// tables, code blocks, quotes and Chinese text.
export function mixedNote(bytes) {
  const parts = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const block = [
      `## 第${i}节 Section ${i}`,
      "",
      `Inspection of spillway gate G${i} found **minor seepage** near the _left abutment_; see [report ${i}](https://example.invalid/r/${i}). 渗流量约 ${i % 7}.${i % 10} L/s，需复测。`,
      "",
      `- item one for ${i}`,
      `- item two with \`code ${i}\``,
      `  - nested ${i}`,
      `- [${i % 2 ? "x" : " "}] task ${i}`,
      "",
      "| Gate | Level (m) | State |",
      "|:-----|----------:|:-----:|",
      `| G${i} | ${100 + (i % 50)}.5 | open |`,
      `| G${i + 1} | ${99 + (i % 40)}.0 | closed |`,
      "",
      i % 3 === 0 ? "```python\ndef flow(q, h):\n    return q * h ** 1.5\n```\n" : "> 注意：闸门启闭前检查油压。\n",
      "",
    ].join("\n");
    parts.push(block);
    size += Buffer.byteLength(block);
  }
  return parts.join("\n");
}
