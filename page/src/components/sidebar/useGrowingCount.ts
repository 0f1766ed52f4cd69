// How many entries of a long list to draw: the first screenful at once, more
// as the user scrolls towards the end. A store of a thousand drafts then costs
// the first frame a few dozen entries, not a thousand.

import { useEffect, useRef, useState } from "react";

/** Entries drawn at first; more than a tall sidebar shows. */
export const FIRST_ENTRIES = 60;
/** Entries added each time the end of the drawn part comes near. */
export const MORE_ENTRIES = 200;

/**
 * The count to draw out of `total`, and a ref for an element placed after the
 * drawn entries: when it comes within reach of the viewport, the count grows.
 * Where the page cannot observe that (no IntersectionObserver), all are drawn.
 */
export function useGrowingCount<E extends Element>(total: number) {
  const observable = typeof IntersectionObserver !== "undefined";
  const [count, setCount] = useState(FIRST_ENTRIES);
  const endRef = useRef<E | null>(null);
  const shown = observable ? Math.min(count, total) : total;

  useEffect(() => {
    const end = endRef.current;
    if (!observable || shown >= total || !end) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting))
          setCount((n) => n + MORE_ENTRIES);
      },
      // Observed within the list's own scrolling box, so that the margin
      // reaches below what that box shows.
      { root: scrollingBox(end), rootMargin: "800px 0px" },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }, [observable, shown, total]);

  return { shown, endRef };
}

function scrollingBox(element: Element): Element | null {
  for (let box = element.parentElement; box; box = box.parentElement) {
    const { overflowY } = getComputedStyle(box);
    if (overflowY === "auto" || overflowY === "scroll") return box;
  }
  return null;
}
