import { describe, expect, it } from "vitest";
import { revisedLineEstimate } from "./lineEstimate";

describe("revisedLineEstimate", () => {
  it.each([
    // current, height, lines, expected
    [null, 1300, 20, 65, "the first measure is taken"],
    [65, 1320, 20, 65, "a pixel more per row keeps the estimate"],
    [65, 1240, 20, 65, "a few pixels less keep it too"],
    [65, 1600, 20, 80, "a row that wrapped onto more lines is followed"],
    [65, 1000, 20, 50, "and so are shorter rows"],
    [65, 0, 20, 65, "nothing laid out: kept"],
    [null, 0, 0, null, "nothing laid out before any measure"],
    [40, 800, 0, 40, "no lines counted: kept"],
  ] as const)(
    "%s, %i px over %i lines -> %s (%s)",
    (current, height, lines, expected, _why) => {
      expect(revisedLineEstimate(current, height, lines)).toBe(expected);
    },
  );
});
