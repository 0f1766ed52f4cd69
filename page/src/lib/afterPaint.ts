// Work that should not delay the first picture of the page (reading the
// stored drafts, opening the database) waits until the frame being prepared
// has been drawn.

export type PaintScheduler = Pick<
  Window,
  | "requestAnimationFrame"
  | "cancelAnimationFrame"
  | "setTimeout"
  | "clearTimeout"
>;

/**
 * Runs `task` in a task of its own after the next frame has been drawn: the
 * animation-frame callbacks run just before the frame is painted, and a timer
 * queued from there runs once it is on screen. Returns a function that cancels
 * the task if it has not run yet.
 */
export function afterNextPaint(
  task: () => void,
  scheduler: PaintScheduler = window,
): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = scheduler.requestAnimationFrame(() => {
    timer = scheduler.setTimeout(task, 0);
  });
  return () => {
    scheduler.cancelAnimationFrame(frame);
    if (timer !== undefined) scheduler.clearTimeout(timer);
  };
}
