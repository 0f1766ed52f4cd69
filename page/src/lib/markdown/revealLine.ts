// A preview that draws only part of a long note is asked through this event
// to draw and show the heading on a given line (the outline sends it when the
// heading is not on the page).

export const REVEAL_LINE_EVENT = "kestrelpad:reveal-line";

export function requestRevealLine(line: number): void {
  window.dispatchEvent(new CustomEvent(REVEAL_LINE_EVENT, { detail: line }));
}
