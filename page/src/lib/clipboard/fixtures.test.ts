// Clipboard captures in the shape Word and Google Docs put them on the
// clipboard for a Chromium-based web view, each with the Markdown it must give.
// With KP_CLIPBOARD_FIGURES set, the run also prints per capture how many
// words, list items, nested items and headings of the expected Markdown came
// out.

import { afterAll, describe, expect, it } from "vitest";
import { convertPastedHtml } from "./convertPastedHtml";

const htmlFiles = import.meta.glob("./fixtures/*.html", {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;
const mdFiles = import.meta.glob("./fixtures/*.md", {
  query: "?raw",
  import: "default",
  eager: true,
}) as Record<string, string>;

const fixtures = Object.keys(htmlFiles)
  .sort()
  .map((file) => ({
    name: file.replace(/^.*\/|\.html$/g, ""),
    html: htmlFiles[file],
    markdown: mdFiles[file.replace(/\.html$/, ".md")].trim(),
  }));

/** Words as a reader sees them, without Markdown's marks. */
function words(markdown: string): string[] {
  return markdown
    .replace(/<\/?u>/g, " ")
    .split(/[^\p{L}\p{N}]+/u)
    .filter(Boolean);
}

// A list line as CommonMark reads it: the marker is followed by a space.
const listItem = /^ *(?:[-*+]|\d+\.) +\S/;
const nestedItem = /^ +(?:[-*+]|\d+\.) +\S/;
const heading = /^#{1,6} \S/;

function lineCount(markdown: string, pattern: RegExp): number {
  return markdown.split("\n").filter((line) => pattern.test(line)).length;
}

function figures(actual: string, expected: string) {
  const out = words(actual).join(" ");
  const wanted = words(expected);
  return {
    words: `${wanted.filter((w) => out.includes(w)).length}/${wanted.length}`,
    lists: `${lineCount(actual, listItem)}/${lineCount(expected, listItem)}`,
    nested: `${lineCount(actual, nestedItem)}/${lineCount(expected, nestedItem)}`,
    headings: `${lineCount(actual, heading)}/${lineCount(expected, heading)}`,
    exact: actual === expected ? "yes" : "no",
  };
}

const report: Record<string, ReturnType<typeof figures>> = {};

afterAll(() => {
  if (import.meta.env.KP_CLIPBOARD_FIGURES) console.table(report);
});

describe("pasted office documents", () => {
  it.each(fixtures)("$name", async ({ name, html, markdown }) => {
    const staged: string[] = [];
    let result;
    try {
      result = await convertPastedHtml(html, {
        stageImageSource: async (source) => {
          staged.push(source);
          return source.startsWith("file:")
            ? Promise.reject(new Error("no such file"))
            : "localimage://x";
        },
        logError: () => {},
      });
    } catch (error) {
      report[name] = { ...figures("", markdown), exact: String(error) };
      throw error;
    }
    report[name] = figures(result.markdown, markdown);
    expect(result.markdown).toBe(markdown);
    // None of these captures holds a picture of the document's own.
    expect(staged).toEqual([]);
    expect(result.failedImages).toEqual([]);
  });
});
