import { fromMarkdown } from "mdast-util-from-markdown";
import { gfmFromMarkdown } from "mdast-util-gfm";
import { newlineToBreak } from "mdast-util-newline-to-break";
import { gfmFootnote } from "micromark-extension-gfm-footnote";
import { gfmTable } from "micromark-extension-gfm-table";
import { describe, expect, it } from "vitest";
import { lineEndingsToBreaks } from "./lineBreaks";

const parse = (text: string) =>
  fromMarkdown(text, {
    extensions: [gfmFootnote(), gfmTable()],
    mdastExtensions: [gfmFromMarkdown()],
  });

describe("line endings to breaks", () => {
  it.each([
    "a\nb\nc",
    "*a\nb* c\n[d\ne](u)\nf",
    "\n\nx\n",
    "> q\n> r\n\n- s\n  t",
    "| a | b |\n|---|---|\n| c | d |",
    "```\ncode\nstays\n```\n\n`in\nline`",
    "[^1]\n\n[^1]: x\ny",
  ])("matches the library's reading of %j", (text) => {
    const ours = parse(text);
    lineEndingsToBreaks(ours);
    const theirs = parse(text);
    newlineToBreak(theirs);
    expect(ours).toEqual(theirs);
  });
});
