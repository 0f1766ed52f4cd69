import { describe, expect, it } from "vitest";
import { nextDrawnCount } from "./drawnRuns";

describe("nextDrawnCount", () => {
  it.each([
    // sizes, drawn, budget, next
    [[100, 100, 100], 0, 256, 2],
    [[16, 16, 16, 16], 0, 256, 4],
    [[256, 16], 0, 256, 1],
    [[300, 16], 0, 256, 1], // one run over the budget still gets drawn
    [[16, 300, 16], 1, 256, 2],
    [[100, 100, 100], 2, 256, 3],
    [[100, 100, 100], 3, 256, 3], // all drawn
    [[], 0, 256, 0],
  ])("sizes %j from %i within %i rows: %i", (sizes, drawn, budget, next) => {
    expect(nextDrawnCount(sizes, drawn, budget)).toBe(next);
  });

  it("draws every run of a long table in frames of at most the budget, or one run", () => {
    const sizes = Array.from({ length: 60 }, (_, i) => 16 + ((i * 37) % 241));
    let drawn = 0;
    while (drawn < sizes.length) {
      const next = nextDrawnCount(sizes, drawn);
      expect(next).toBeGreaterThan(drawn);
      const rows = sizes.slice(drawn, next).reduce((a, b) => a + b, 0);
      expect(next - drawn === 1 || rows <= 256).toBe(true);
      drawn = next;
    }
    expect(drawn).toBe(sizes.length);
  });
});
