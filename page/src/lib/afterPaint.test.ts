import { describe, expect, it, vi } from "vitest";
import { afterNextPaint, type PaintScheduler } from "./afterPaint";

// A scheduler whose frames and timers run when the test says so.
function manualScheduler() {
  let frames = new Map<number, FrameRequestCallback>();
  let timers = new Map<number, () => void>();
  let next = 1;
  const scheduler = {
    requestAnimationFrame: (cb: FrameRequestCallback) => (
      frames.set(next, cb),
      next++
    ),
    cancelAnimationFrame: (id: number) => void frames.delete(id),
    setTimeout: (cb: () => void) => (timers.set(next, cb), next++),
    clearTimeout: (id: number) => void timers.delete(id),
  } as unknown as PaintScheduler;
  const run = (queue: Map<number, (t: number) => void>) => {
    const due = [...queue.values()];
    queue.clear();
    due.forEach((cb) => cb(0));
  };
  return {
    scheduler,
    drawFrame: () => run(frames),
    runTimers: () => run(timers),
  };
}

describe("afterNextPaint", () => {
  it("runs the task in a task of its own after the frame, not in the frame's callbacks", () => {
    const { scheduler, drawFrame, runTimers } = manualScheduler();
    const task = vi.fn();
    afterNextPaint(task, scheduler);
    runTimers();
    expect(task).not.toHaveBeenCalled();
    drawFrame();
    expect(task).not.toHaveBeenCalled();
    runTimers();
    expect(task).toHaveBeenCalledOnce();
  });

  it.each([
    ["before the frame", (m: ReturnType<typeof manualScheduler>) => void m],
    [
      "between the frame and its task",
      (m: ReturnType<typeof manualScheduler>) => m.drawFrame(),
    ],
  ])("a cancel %s keeps the task from running", (_when, advance) => {
    const m = manualScheduler();
    const task = vi.fn();
    const cancel = afterNextPaint(task, m.scheduler);
    advance(m);
    cancel();
    m.drawFrame();
    m.runTimers();
    expect(task).not.toHaveBeenCalled();
  });
});
