import { describe, expect, it } from "vitest";
import { scanSlideHeadings, splitSlides } from "./slides";

const cases: {
  name: string;
  text: string;
  slides: string[];
  headings: [number, string, number][];
}[] = [
  {
    name: "no level-1 or level-2 heading",
    text: "plain\n\n### deep\ntext",
    slides: ["plain\n\n### deep\ntext"],
    headings: [],
  },
  {
    name: "leading level-1 heading",
    text: "# Title\nintro\n\n## Part A\na\n\n## Part B  \nb\n\n",
    slides: ["# Title\nintro", "## Part A\na", "## Part B  \nb"],
    headings: [
      [0, "Title", 1],
      [1, "Part A", 2],
      [2, "Part B", 2],
    ],
  },
  {
    name: "introduction before the first level-2 heading",
    text: "\nintro line\n## One\n1\n## Two\n2",
    slides: ["\nintro line", "## One\n1", "## Two\n2"],
    headings: [
      [1, "One", 2],
      [2, "Two", 2],
    ],
  },
  {
    name: "level-2 heading inside a fence",
    text: "# A\n````md\n## not a slide\n```\nstill code\n````\n## B\n~~~\n# x\n~~~",
    slides: [
      "# A\n````md\n## not a slide\n```\nstill code\n````",
      "## B\n~~~\n# x\n~~~",
    ],
    headings: [
      [0, "A", 1],
      [1, "B", 2],
    ],
  },
  {
    name: "white space only",
    text: "  \n\t\n\n",
    slides: [""],
    headings: [],
  },
  {
    name: "CRLF line ends, headings without text and without a space",
    text: "#nope\r\n#  \r\nbody\r\n## \r\n",
    slides: ["#nope", "#  \nbody", "##"],
    headings: [
      [1, "", 1],
      [2, "", 2],
    ],
  },
  {
    name: "heading directly after another heading",
    text: "# A\n## B\ntext",
    slides: ["# A", "## B\ntext"],
    headings: [
      [0, "A", 1],
      [1, "B", 2],
    ],
  },
];

describe("slide split and slide heading scan", () => {
  it.each(cases)("$name", ({ text, slides, headings }) => {
    expect(splitSlides(text)).toEqual(slides);
    expect(
      scanSlideHeadings(text).map((h) => [h.slide, h.text, h.level]),
    ).toEqual(headings);
  });

  it.each(cases)(
    "every heading names the slide it opens: $name",
    ({ text }) => {
      const slides = splitSlides(text);
      for (const heading of scanSlideHeadings(text))
        expect(slides[heading.slide]).toMatch(/^#{1,2}(\s|$)/);
    },
  );
});
