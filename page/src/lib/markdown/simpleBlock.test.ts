import { describe, expect, it } from "vitest";
import { blockToHast, parseBlock } from "./parseBlock";
import { parseSimpleBlock } from "./simpleBlock";

// Set KP_FUZZ_ROUNDS to run the generated comparison longer (and print its counts).
const fuzzRounds = (
  globalThis as { process?: { env: Record<string, string | undefined> } }
).process?.env.KP_FUZZ_ROUNDS;

/** The element tree without source positions, but with each heading's line. */
function shape(node: unknown): unknown {
  if (Array.isArray(node)) return node.map(shape);
  if (node === null || typeof node !== "object") return node;
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(node)) {
    if (key === "position") continue;
    out[key] = shape(value);
  }
  const record = node as {
    tagName?: string;
    position?: { start: { line: number } };
  };
  if (record.tagName && /^h[1-6]$/.test(record.tagName))
    out.line = record.position?.start.line;
  return out;
}

function render(
  text: string,
  context: string,
  generalParser: boolean,
  generalHtml: boolean,
) {
  const parsed = parseBlock(
    text,
    context,
    text.split("\n").length,
    false,
    generalParser,
  );
  return {
    tree: shape(blockToHast(parsed, new Map(), generalHtml)),
    calls: parsed.footnoteCalls,
    definitions: shape(parsed.footnoteDefinitions),
    html: parsed.hasHtml,
  };
}

/** Both parsers' results for a block the direct parser accepts, or null. */
function both(text: string, context = "") {
  if (parseSimpleBlock(text, context) === null) return null;
  return {
    direct: render(text, context, false, false),
    general: render(text, context, true, true),
  };
}

const TYPICAL: [string, string, string?][] = [
  ["heading", "## 第 3 节 坝体 *渗漏* 分析 ##"],
  ["heading without text", "###"],
  [
    "paragraph with every inline kind",
    "水位 **坝体** and *渗漏* with `code 1` and [link](https://example.com/1).\n" +
      "monitor ~~old~~ https://www.example.org/x1 and ![图](images/p.png) 中文",
  ],
  ["task list with nesting", "- 坝体\n- [ ] 渗漏\n- [x] done\n  - nested *a*"],
  ["ordered list", "3. one\n4. two **b**\n5. three"],
  ["nested ordered list", "1) a\n   1) b\n   2) c\n2) d"],
  [
    "fenced code",
    "```javascript title\nfunction f(a, b) {\n\n  return a + b;\n}\n```",
  ],
  ["tilde fence", "~~~\ncode ```\n~~~~"],
  [
    "code with tabs, references and addresses",
    "```make\nall:\n\tcc -o a a.c && echo a@b.c &amp;\n```",
  ],
  [
    "table",
    "| 列1 | 列2 | 列3 |\n| :--- | :---: | ---: |\n| **a** | `b` | 3 |\n| a | | c |",
  ],
  ["table without outer pipes", "a | b\n--|--\n1 | 2"],
  ["quote", "> 坝体 *渗漏*\n> 第二行"],
  [
    "inline html",
    '文字 <span style="color: red; background-color: yellow">红</span> <u>下划线</u> H<sub>2</sub>O x<sup>2</sup><br/>',
  ],
  ["footnote call", "渗漏[^n1] 见注\n第二行", "[^n1]: -"],
  ["rule", "* * *"],
  ["indented continuation lines", "坝体\n   渗漏 *a*\n 监测"],
  ["list item continuation", "- 坝体\n  渗漏 **a**\n- b"],
  ["image with a title", '![坝 体](images/p.png "剖面") 图'],
  [
    "uppercase tags and attributes",
    'x <SPAN Style="color:red" class="a b">红</SPAN>',
  ],
  ["footnote definition", "[^n1]: 坝体 *渗漏* 的说明", "[^n1]: -"],
  ["escapes", "a \\*not em\\* \\[x\\] 1\\. \\\\"],
  ["intraword underscores", "snake_case_name and _em_ and __strong__"],
  ["links with titles and emphasis", 'see [*the* x_y](http://a.b/c_d "T") now'],
  [
    "addresses with trailing punctuation",
    "at www.example.com/a_b. and https://x.org/p?q=1, ok",
  ],
];

describe("direct block parser", () => {
  it.each(TYPICAL)(
    "reads %s as the general parser does",
    (_, text, context) => {
      const result = both(text, context);
      expect(result, "the direct parser gave up").not.toBeNull();
      expect(result!.direct).toEqual(result!.general);
    },
  );

  it.each([
    ["a reference link", "[a][b]", "[b]: http://x"],
    ["an undefined footnote", "x[^nope]"],
    ["an e-mail address", "mail a@b.com"],
    ["a character reference", "a &amp; b"],
    ["a setext heading", "Title\n====="],
    ["lazy list text", "- a\nb"],
    ["a loose list", "- a\n\n- b"],
    ["an HTML block", "<div>\nx\n</div>"],
    ["an open fence", "```js\ncode"],
    ["a hard break", "a  \nb"],
    ["a byte order mark", "\uFEFF# title"],
  ])("gives up on %s", (_, text, context = "") => {
    expect(parseSimpleBlock(text, context)).toBeNull();
  });

  it("agrees with the general parser on generated blocks", () => {
    let state = 12345;
    const random = () =>
      (state = (state * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
    const pick = <T>(list: T[]) => list[Math.floor(random() * list.length)];
    const atoms = [
      "水位",
      "dam",
      " ",
      " ",
      " ",
      "a",
      "b1",
      "。",
      "，",
      "(",
      ")",
      "!",
      "*",
      "**",
      "***",
      "_",
      "__",
      "~",
      "~~",
      "~~~",
      "`",
      "``",
      "\\*",
      "\\_",
      "\\",
      "[a](http://x.y/z)",
      "![i](p.png)",
      "[^n1]",
      "[*e*](u)",
      "www.ex-ample.com",
      "https://x.org/a_b",
      "http://a.b/c.",
      "<u>",
      "</u>",
      '<span style="color:red">',
      "</span>",
      "<br>",
      "<b>",
      "</b>",
      "x_y",
      "\n",
      "\n",
      "#",
      "1.",
      "-",
      "|",
      "'",
      '"',
      "*a*",
      "_a_",
      "a*",
      "*a",
      "~~a~~",
      "`a`",
      "``a`b``",
      "[a **b**](c)",
      "😀",
      "—",
      ":",
      "?",
      ".",
      "1",
      "www.a.b/c?d=e!",
      "https://x.y/(a)",
    ];
    const inline = () =>
      Array.from({ length: 1 + Math.floor(random() * 12) }, () =>
        pick(atoms),
      ).join("");
    const line = () => inline().replace(/^[ \n]+|[ \n]+$/g, "") || "x";
    const makers = [
      () => line(),
      () => `${line()}\n${line()}`,
      () => `## ${line()}`,
      () => `- ${line()}\n- [ ] ${line()}\n  - ${line()}`,
      () => `1. ${line()}\n2. ${line()}`,
      () => `> ${line()}\n> ${line()}`,
      () => `| ${line()} | b |\n|:-|-:|\n| ${line()} | ${line()} |`,
      () => `[^n1]: ${line()}`,
      () => `\`\`\`${pick(["", "js", " a b", "~"])}\n${inline()}\t\n\`\`\``,
      () => `<u>${line()}</u>`,
      () => `<span>\n${line()}\n</span>`,
    ];
    let compared = 0;
    const mismatches: string[] = [];
    const rounds = Number(fuzzRounds ?? 3000);
    for (let n = 0; n < rounds; n++) {
      const text = pick(makers)();
      if (text.split("\n").some((l) => l.endsWith(" "))) continue;
      const result = both(text, "[^n1]: -");
      if (!result) {
        // Blocks left to the general parser still get the direct HTML step.
        const general = render(text, "[^n1]: -", true, true);
        if (!general.html) continue;
        compared++;
        const direct = render(text, "[^n1]: -", true, false);
        try {
          expect(direct).toEqual(general);
        } catch {
          mismatches.push(text);
        }
        continue;
      }
      compared++;
      try {
        expect(result.direct).toEqual(result.general);
      } catch {
        mismatches.push(text);
      }
    }
    if (fuzzRounds)
      console.log(`compared ${compared}, mismatches ${mismatches.length}`);
    expect(mismatches.slice(0, 5)).toEqual([]);
    // The generator must exercise the direct parser, not only its refusals.
    expect(compared).toBeGreaterThan(600);
  }, 600_000);
});
