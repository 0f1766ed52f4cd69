import { describe, expect, it } from "vitest";
import { EditorState, type ChangeSpec } from "@codemirror/state";
import { ParseContext } from "@codemirror/language";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import type { Parser, Tree } from "@lezer/common";
import {
  BLOCK_MARGIN,
  blockStartBefore,
  VIEWPORT_MAX,
  viewportToParse,
  WINDOW_MARGIN,
  WINDOW_MIN_LENGTH,
  windowedParser,
} from "./windowedParse";
import { spanningParagraphLines } from "../../lib/markdown/longParagraph.testing";

describe("blockStartBefore", () => {
  const cases: [string, string, string][] = [
    ["plain paragraphs", "one\n\ntwo\n\nthree", "three"],
    [
      "not inside a fence, even after a blank line there",
      "intro\n\n```sh\n# comment\n\nrun\n```\n\nlast",
      "last",
    ],
    [
      "the fence itself is a block start",
      "intro\n\n~~~~\ncode\n\nmore",
      "~~~~",
    ],
    ["not on list items or quotes", "head\n\n- a\n\n- b\n\n> q", "head"],
    ["on a table's first line", "head\n\n- a\n\n| x |\n|---|", "| x |"],
    ["not on indented lines", "head\n\n    code\n\n  two", "head"],
    [
      "not inside an HTML comment with blank lines",
      "head\n\n<!--\n\nhidden\n\n-->\n\nend",
      "end",
    ],
  ];
  it.each(cases)("%s", (_name, text, expected) => {
    expect(text.slice(blockStartBefore(text, text.length))).toMatch(
      new RegExp(`^${expected.replace(/[|\\^$*+?.()[\]{}]/g, "\\$&")}`),
    );
  });
  it("looks no further than the target", () => {
    const text = "one\n\ntwo\n\nthree";
    expect(blockStartBefore(text, text.indexOf("three") - 1)).toBe(
      text.indexOf("two"),
    );
  });
});

// A long note whose sections hold every kind of block, fences with blank
// lines and headings inside them included.
function longNote(): string {
  const parts: string[] = [];
  for (let i = 0; parts.join("").length < WINDOW_MIN_LENGTH * 1.5; i++) {
    parts.push(
      `## Section ${i}\n\nText with **bold ${i}** and a [link](https://x.invalid/${i}).\n` +
        `Second line ~~old~~ \`code\`.\n\n- item ${i}\n- [ ] task\n\n> quote ${i}\n\n` +
        "```python\n# not a heading\n\nprint(1)\n```\n\n| a | b |\n| - | - |\n| 1 | 2 |\n\n",
    );
  }
  return parts.join("");
}

interface Context {
  tree: Tree;
  work(until: number): boolean;
  changes(changes: unknown, state: EditorState): Context;
}
const createContext = (
  parser: Parser,
  state: EditorState,
  viewport: { from: number; to: number },
): Context =>
  (
    ParseContext as unknown as {
      create(p: Parser, s: EditorState, v: typeof viewport): Context;
    }
  ).create(parser, state, viewport);

function nodesIn(tree: Tree, from: number, to: number): string[] {
  const out: string[] = [];
  tree.iterate({
    from,
    to,
    enter(node) {
      if (node.from >= from && node.to <= to && node.name !== "Document")
        out.push(`${node.name}@${node.from}-${node.to}`);
    },
  });
  return out;
}

describe("windowed parsing of long documents", () => {
  const plain = markdown({ base: markdownLanguage }).language.parser;
  const windowed = windowedParser(plain);
  const text = longNote();
  const middle = text.indexOf("## Section", text.length >> 1);
  const viewport = { from: middle, to: middle + 3000 };

  it("parses around the viewport like a whole parse does", () => {
    const state = EditorState.create({ doc: text });
    const full = createContext(plain, state, { from: 0, to: text.length });
    full.work(1e9);
    const cx = createContext(windowed, state, viewport);
    cx.work(1e9);
    expect(cx.tree.length).toBe(text.length);
    const from = viewport.from - WINDOW_MARGIN + 2000;
    const to = viewport.to + WINDOW_MARGIN - 2000;
    const inWindow = nodesIn(cx.tree, from, to);
    expect(inWindow.length).toBeGreaterThan(100);
    expect(inWindow).toEqual(nodesIn(full.tree, from, to));
    // Nothing far from the viewport was parsed.
    expect(nodesIn(cx.tree, 0, 1000)).toEqual([]);
  });

  it("gives after edits the tree a fresh parse gives", () => {
    let state = EditorState.create({ doc: text });
    let cx = createContext(windowed, state, viewport);
    cx.work(1e9);
    let at = middle + 200;
    const edits: ChangeSpec[] = [
      { from: at, insert: "x" },
      { from: at + 1, insert: "\n\n```\n" }, // opens a fence
      { from: at + 5, insert: "\n```\n" }, // and closes it
      { from: middle - 30_000, insert: "# far above\n\n" },
      { from: at, to: at + 40 },
    ];
    for (const change of edits) {
      const tr = state.update({ changes: change });
      state = tr.state;
      cx = cx.changes(tr.changes, state);
      cx.work(1e9);
      at = tr.changes.mapPos(at);
    }
    const fresh = createContext(
      windowed,
      state,
      (cx as unknown as { viewport: typeof viewport }).viewport,
    );
    fresh.work(1e9);
    expect(cx.tree.toString()).toBe(fresh.tree.toString());
  });

  it("leaves short documents to the plain parser", () => {
    const state = EditorState.create({ doc: "# a\n\ntext" });
    const cx = createContext(windowed, state, { from: 0, to: 9 });
    cx.work(1e9);
    expect(cx.tree.toString()).toBe(plain.parse("# a\n\ntext").toString());
  });
});

// Notes whose bulk is one block: a table of thousands of rows and a
// paragraph of thousands of lines with inline syntax, some of it running
// from one line into the next.
function tableNote(): string {
  const rows = ["| n | gate | note |", "|--:|:-----|------|"];
  for (let i = 0; i < 4000; i++)
    rows.push(
      `| ${i} | **G${i}** | see [r${i}](https://x.invalid/${i}) \`c\` |`,
    );
  return `# Table\n\nIntro text.\n\n${rows.join("\n")}\n\nAfter the table.\n`;
}
function paragraphNote(): string {
  const lines = spanningParagraphLines(4000).join("\n");
  return `# Paragraph\n\n${lines}\n\nAfter.\n\n[r7]: /seven\n`;
}

describe("windowed parsing inside one long block", () => {
  const plain = markdown({ base: markdownLanguage }).language.parser;
  const fullTree = (doc: string) => {
    const cx = createContext(plain, EditorState.create({ doc }), {
      from: 0,
      to: doc.length,
    });
    cx.work(1e9);
    return cx.tree;
  };
  const notes: [string, () => string][] = [
    ["a table", tableNote],
    ["a paragraph", paragraphNote],
  ];

  it.each(notes)(
    "parses %s around the viewport only, as a whole parse does there",
    (_name, make) => {
      const text = make();
      const middle = text.indexOf("\n", text.length >> 1) + 1;
      const viewport = { from: middle, to: middle + 3000 };
      const cx = createContext(
        windowedParser(plain),
        EditorState.create({ doc: text }),
        viewport,
      );
      cx.work(1e9);
      expect(cx.tree.length).toBe(text.length);
      const from = viewport.from - BLOCK_MARGIN;
      const to = viewport.to + BLOCK_MARGIN;
      const inWindow = nodesIn(cx.tree, from, to);
      expect(inWindow.length).toBeGreaterThan(100);
      expect(inWindow).toEqual(nodesIn(fullTree(text), from, to));
      // The block's start and end are far from the viewport: not parsed.
      expect(nodesIn(cx.tree, 100, viewport.from - 20_000)).toEqual([]);
      expect(nodesIn(cx.tree, viewport.to + 20_000, text.length)).toEqual([]);
    },
    30_000,
  );

  it.each(notes)(
    "after typing in %s near the end, the view reads as after a whole parse",
    (_name, make) => {
      const text = make();
      const end = text.lastIndexOf("\n", text.length - 10);
      const viewport = { from: end - 3000, to: text.length };
      let state = EditorState.create({ doc: text });
      let cx = createContext(windowedParser(plain), state, viewport);
      cx.work(1e9);
      let at = end - 40;
      // Plain letters, then syntax that opens and closes within the view,
      // then a star that opens emphasis nothing closes nearby.
      for (const insert of ["a", "b", " **new** ", "`x`", " *"]) {
        const tr = state.update({ changes: { from: at, insert } });
        state = tr.state;
        cx = cx.changes(tr.changes, state);
        cx.work(1e9);
        at += insert.length;
        const doc = state.doc.toString();
        const from = viewport.from;
        expect(nodesIn(cx.tree, from, doc.length)).toEqual(
          nodesIn(fullTree(doc), from, doc.length),
        );
      }
    },
    30_000,
  );

  it.each(notes)(
    "pasting %s into an empty note parses around the cursor, not the whole paste",
    (_name, make) => {
      const text = make();
      let state = EditorState.create({ doc: "" });
      let cx = createContext(windowedParser(plain), state, { from: 0, to: 0 });
      cx.work(1e9);
      const tr = state.update({
        changes: { from: 0, insert: text },
        selection: { anchor: text.length },
      });
      state = tr.state;
      cx = cx.changes(tr.changes, state);
      // The empty view's viewport, mapped over the paste, spans all of it.
      expect((cx as unknown as { viewport: { to: number } }).viewport.to).toBe(
        text.length,
      );
      cx.work(1e9);
      const near = text.length - (VIEWPORT_MAX >> 1);
      expect(nodesIn(cx.tree, near, text.length)).toEqual(
        nodesIn(fullTree(text), near, text.length),
      );
      expect(
        nodesIn(cx.tree, 100, text.length - VIEWPORT_MAX - 20_000),
      ).toEqual([]);
    },
    30_000,
  );
});

describe("viewportToParse", () => {
  it.each([
    // viewport, cursor, expected
    [{ from: 100, to: 5_000 }, 4_000, { from: 100, to: 5_000 }],
    [{ from: 0, to: 300_000 }, 300_000, { from: 280_000, to: 300_000 }],
    [{ from: 0, to: 300_000 }, 0, { from: 0, to: 20_000 }],
    [{ from: 0, to: 300_000 }, 150_000, { from: 140_000, to: 160_000 }],
    [{ from: 50_000, to: 300_000 }, 10, { from: 50_000, to: 70_000 }],
  ])("%o with the cursor at %i -> %o", (viewport, cursor, expected) => {
    expect(viewportToParse(viewport, cursor, 20_000)).toEqual(expected);
  });

  it("keeps what a large screen shows of long lines", () => {
    const viewport = { from: 100_000, to: 140_000 };
    expect(viewportToParse(viewport, 120_000)).toBe(viewport);
  });
});
