import { useEffect, useLayoutEffect, useRef, type CSSProperties } from "react";
import { Markmap } from "markmap-view";
import { mindMapOptions, mindMapStyleOptions } from "../../lib/mindmap/options";
import { buildMindMapTree, hasBranches } from "../../lib/mindmap/tree";
import type { MindMapProps } from "../preview/mediaViews";
import {
  drawingKey,
  handOver,
  newDrawing,
  takeOver,
  type Drawing,
} from "./drawings";

const WRAPPER_STYLE: CSSProperties = {
  margin: "0.75rem 0",
  overflow: "hidden",
  background: "transparent",
};

function draw(drawing: Drawing, code: string, height: number): void {
  const { svg } = drawing;
  svg.style.width = `${Math.max(1, svg.parentElement?.clientWidth ?? 0)}px`;
  svg.style.height = `${height}px`;
  svg.style.minHeight = `${height}px`;
  drawing.drawn = drawingKey(code, height);
  const tree = buildMindMapTree(code);
  if (!hasBranches(tree)) {
    svg.replaceChildren();
    drawing.emptied = true;
    return;
  }
  const viewer = drawing.viewer;
  if (!viewer || drawing.emptied) {
    viewer?.destroy();
    drawing.viewer = Markmap.create(svg, mindMapOptions(), tree);
    drawing.emptied = false;
  } else {
    void viewer.setData(tree).then(() => viewer.fit());
  }
}

/**
 * A `mindmap` block drawn as an interactive map. The tree is rebuilt only
 * when the block's text or height changes; a theme switch restyles the
 * drawing in place, so folds, zoom and pan survive it.
 */
export default function MindMapBlock({ code, darkMode, height }: MindMapProps) {
  const hostRef = useRef<HTMLDivElement>(null);
  const drawingRef = useRef<Drawing | null>(null);

  useLayoutEffect(() => {
    const drawing = takeOver(drawingKey(code, height)) ?? newDrawing();
    hostRef.current?.appendChild(drawing.svg);
    drawingRef.current = drawing;
    return () => {
      drawingRef.current = null;
      handOver(drawing);
    };
    // The drawing belongs to the mounted block; later text is drawn below.
  }, []);

  useLayoutEffect(() => {
    const drawing = drawingRef.current;
    if (!drawing || drawing.drawn === drawingKey(code, height)) return;
    draw(drawing, code, height);
  }, [code, height]);

  useEffect(() => {
    const drawing = drawingRef.current;
    if (!drawing?.viewer || drawing.emptied) return;
    drawing.viewer.setOptions(mindMapStyleOptions());
    drawing.viewer.updateStyle();
  }, [darkMode]);

  return (
    <div
      ref={hostRef}
      className={darkMode ? "kp-mindmap markmap-dark" : "kp-mindmap"}
      style={WRAPPER_STYLE}
    />
  );
}
