import { describe, expect, it } from "vitest";
import {
  activeHeadingLine,
  isSlideDrawn,
  slideAtOffset,
} from "./presentationView";

const headings = [1, 5, 9, 14].map((line) => ({ level: 2, text: "", line }));

describe("active heading of the floating outline", () => {
  it.each([
    {
      name: "first heading still below the line",
      tops: [120, 400, 800, 1200],
      active: null,
    },
    {
      name: "a heading exactly on the line",
      tops: [-300, 80, 500, 900],
      active: 5,
    },
    {
      name: "the last heading above the line",
      tops: [-900, -500, -100, 20],
      active: 14,
    },
    {
      name: "a heading without element is skipped",
      tops: [-300, null, 40, 300],
      active: 9,
    },
    { name: "no element at all", tops: [null, null, null, null], active: null },
  ])("$name", ({ tops, active }) => {
    const topOf = (line: number) =>
      tops[headings.findIndex((h) => h.line === line)];
    expect(activeHeadingLine(headings, topOf)).toBe(active);
  });

  it("stops at the first heading below the line", () => {
    const asked: number[] = [];
    activeHeadingLine(headings, (line) => {
      asked.push(line);
      return line === 1 ? 0 : 500;
    });
    expect(asked).toEqual([1, 5]);
  });
});

describe("slide strip", () => {
  it.each([
    { offset: 0, width: 800, count: 5, slide: 0 },
    { offset: 399, width: 800, count: 5, slide: 0 },
    { offset: 400, width: 800, count: 5, slide: 1 },
    { offset: 3200, width: 800, count: 5, slide: 4 },
    { offset: 9000, width: 800, count: 5, slide: 4 },
    { offset: 500, width: 0, count: 5, slide: 0 },
  ])(
    "offset $offset of width $width shows slide $slide",
    ({ offset, width, count, slide }) => {
      expect(slideAtOffset(offset, width, count)).toBe(slide);
    },
  );

  it("draws the slides next to the one in view and to a page turn's target", () => {
    const drawn = (inView: number, target: number) =>
      [...Array(10).keys()].filter((i) => isSlideDrawn(i, inView, target));
    expect(drawn(0, 0)).toEqual([0, 1]);
    expect(drawn(4, 4)).toEqual([3, 4, 5]);
    expect(drawn(0, 8)).toEqual([0, 1, 7, 8, 9]);
  });
});
