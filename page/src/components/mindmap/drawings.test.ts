import { afterEach, describe, expect, it, vi } from "vitest";
import {
  drawingKey,
  handOver,
  newDrawing,
  takeOver,
  type Drawing,
} from "./drawings";

function drawn(code: string): Drawing & { destroy: () => void } {
  const destroy = vi.fn();
  const drawing = newDrawing();
  drawing.viewer = { destroy } as unknown as Drawing["viewer"];
  drawing.drawn = drawingKey(code, 400);
  document.body.appendChild(drawing.svg);
  return Object.assign(drawing, { destroy });
}

describe("drawings handed over between blocks", () => {
  afterEach(() => vi.useRealTimers());

  it("a block with the same text takes its own drawing back, another block takes what is left", () => {
    const a = drawn("# A\n## a");
    const b = drawn("# B\n## b");
    handOver(a);
    handOver(b);
    expect(a.svg.isConnected).toBe(false);
    expect(takeOver(drawingKey("# B\n## b", 400))).toBe(b);
    expect(takeOver(drawingKey("# A\n## a changed", 400))).toBe(a);
    expect(takeOver(drawingKey("# A\n## a", 400))).toBeNull();
  });

  it("a drawing nobody takes is destroyed on the next task; a taken one is not", () => {
    vi.useFakeTimers();
    const left = drawn("# L\n## l");
    const taken = drawn("# T\n## t");
    handOver(left);
    handOver(taken);
    expect(takeOver(drawingKey("# T\n## t", 400))).toBe(taken);
    expect(left.destroy).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(left.destroy).toHaveBeenCalledOnce();
    expect(taken.destroy).not.toHaveBeenCalled();
    expect(takeOver(drawingKey("# L\n## l", 400))).toBeNull();
  });
});
