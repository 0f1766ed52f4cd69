// WebKitGTK has no requestIdleCallback. Without it, CodeMirror's background
// parser works in slices of 100 ms (it sizes a slice by the idle deadline when
// there is one), and in a long note every keystroke is followed by such
// slices. This stand-in runs the callback from a timer with a short deadline,
// so the parser works in its minimum slices (25 ms) between other tasks. It
// must be installed before CodeMirror's language module is evaluated, which
// checks for the function once.

/** Time the stand-in reports as left for the callback. */
export const IDLE_BUDGET_MS = 10;

export function installIdleCallback(target: Window): void {
  const host = target as Partial<
    Pick<Window, "requestIdleCallback" | "cancelIdleCallback">
  > &
    Window;
  if (typeof host.requestIdleCallback === "function") return;
  host.requestIdleCallback = (callback: IdleRequestCallback) =>
    target.setTimeout(() => {
      const start = target.performance.now();
      callback({
        didTimeout: false,
        timeRemaining: () =>
          Math.max(0, IDLE_BUDGET_MS - (target.performance.now() - start)),
      });
    }, 1);
  host.cancelIdleCallback = (handle: number) => target.clearTimeout(handle);
}

if (typeof window !== "undefined") installIdleCallback(window);
