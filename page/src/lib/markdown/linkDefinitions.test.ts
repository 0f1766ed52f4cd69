import { describe, expect, it } from "vitest";
import { readDefinitions } from "./linkDefinitions";

describe("readDefinitions", () => {
  const cases: [string, string, string[]][] = [
    ["no definition", "text [a] and [b](/x): c", []],
    ["footnotes only", "[^a]: note\n[^b]: other", []],
    ["after a footnote", "[^a]: note\n\n[b]: /b", ["B"]],
    ["label with an escaped bracket before ^", "[a\\[^b]: /x", ["A\\[^B"]],
    ["destination on the next line", "[a]:\n/u", ["A"]],
    ["after a title line", "[a]: /a\n  'A'\n[b]: /b", ["A", "B"]],
    ["in a block quote and a list", "> [q]: /q\n\n- [l]: /l", ["Q", "L"]],
    ["label over two lines", "[Foo\n  bar]: /u", ["FOO BAR"]],
    ["not a definition: text before it", "x [a]: /u", []],
  ];
  it.each(cases)("%s", (_, block, labels) => {
    expect(readDefinitions(block).map(([label]) => label)).toEqual(labels);
  });

  it.each([
    ["title over lines", "[t]: /t '\nline\n'"],
    ["escapes and references", '[e]: <a\\<b&amp;c d> "q\\"&quot;"'],
    ["bare destination with parentheses", "[p]: my_(url) (paren \\) title)"],
  ])("writes %s again as one line with the same meaning", (_, block) => {
    const [[, line]] = readDefinitions(block);
    expect(line).not.toContain("\n");
    const [[, again]] = readDefinitions(line);
    expect(again).toBe(line);
  });
});
