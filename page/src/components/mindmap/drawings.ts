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
 * switch does that). A block that leaves hands its drawing over here; a
 * block with the same text and height mounted in the same commit takes it
 * back, so folds, zoom and pan survive. A drawing nobody takes is destroyed
 * on the next task.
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

export function takeOver(key: string): Drawing | null {
  const waiting = handedOver.get(key);
  const drawing = waiting?.shift() ?? null;
  if (waiting && waiting.length === 0) handedOver.delete(key);
  return drawing;
}

export function newDrawing(): Drawing {
  const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  svg.setAttribute("class", "markmap");
  svg.style.width = "100%";
  svg.style.background = "transparent";
  return { svg, viewer: null, emptied: false, drawn: null };
}
