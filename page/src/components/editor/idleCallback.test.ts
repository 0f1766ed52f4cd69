import { afterEach, describe, expect, it, vi } from "vitest";
import { IDLE_BUDGET_MS, installIdleCallback } from "./idleCallback";

function windowWithout(): Window {
  const target = {
    setTimeout: globalThis.setTimeout.bind(globalThis),
    clearTimeout: globalThis.clearTimeout.bind(globalThis),
    performance: globalThis.performance,
  };
  return target as unknown as Window;
}

describe("installIdleCallback", () => {
  afterEach(() => vi.useRealTimers());

  it("runs the callback from a timer with a short deadline", () => {
    vi.useFakeTimers();
    const target = windowWithout();
    installIdleCallback(target);
    const seen: number[] = [];
    target.requestIdleCallback((deadline) => {
      expect(deadline.didTimeout).toBe(false);
      seen.push(deadline.timeRemaining());
    });
    expect(seen).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(seen).toHaveLength(1);
    expect(seen[0]).toBeGreaterThan(0);
    expect(seen[0]).toBeLessThanOrEqual(IDLE_BUDGET_MS);
  });

  it("cancels a pending callback", () => {
    vi.useFakeTimers();
    const target = windowWithout();
    installIdleCallback(target);
    const callback = vi.fn();
    target.cancelIdleCallback(target.requestIdleCallback(callback));
    vi.advanceTimersByTime(10);
    expect(callback).not.toHaveBeenCalled();
  });

  it("leaves a browser's own function in place", () => {
    const own = vi.fn(() => 7);
    const target = { ...windowWithout(), requestIdleCallback: own };
    installIdleCallback(target as unknown as Window);
    expect(target.requestIdleCallback).toBe(own);
  });
});
