import type { Markmap } from "markmap-view";

/** One block's drawing: its SVG element and the viewer drawing into it. */
export interface Drawing {
  svg: SVGSVGElement;
  viewer: Markmap | null;
  /** Set when the drawing was emptied: the viewer's elements went with it. */
  emptied: boolean;
  /** Height and text last drawn, or null before the first draw. */
  drawn: string | null;
}

export const drawingKey = (code: string, height: number) =>
  `${height}\n${code}`;

/*
 * The preview re-creates its blocks when its renderers change (a theme
 * switch does that) and when a block's text changes. A block that leaves
 * hands its drawing over here; a block mounted in the same commit takes it
 * back, so a theme switch keeps folds, zoom and pan. A drawing nobody takes
 * is destroyed on the next task.
 */
const handedOver = new Map<string, Drawing[]>();

export function handOver(drawing: Drawing): void {
  const key = drawing.drawn ?? "";
  const list = handedOver.get(key) ?? [];
  list.push(drawing);
  handedOver.set(key, list);
  drawing.svg.remove();
  setTimeout(() => {
    const waiting = handedOver.get(key);
    const index = waiting?.indexOf(drawing) ?? -1;
    if (!waiting || index === -1) return;
    waiting.splice(index, 1);
    if (waiting.length === 0) handedOver.delete(key);
    drawing.viewer?.destroy();
    drawing.viewer = null;
  }, 0);
}

/**
 * A drawing handed over in this task: the one drawn for `key` if there is
 * one, else any other. The preview also re-creates a block whose text
 * changed; taking over the old block's drawing lets the viewer animate to the
 * new tree instead of building a new drawing.
 */
export function takeOver(key: string): Drawing | null {
  const exact = handedOver.has(key) ? key : handedOver.keys().next().value;
  if (exact === undefined) return null;
  const waiting = handedOver.get(exact)!;
  const drawing = waiting.shift() ?? null;
  if (waiting.length === 0) handedOver.delete(exact);
  return drawing;
}

export function newDrawing(): Drawing {
  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.setAttribute("class", "markmap");
  svg.style.width = "100%";
  svg.style.background = "transparent";
  return { svg, viewer: null, emptied: false, drawn: null };
}
