import { useEffect, useRef, type CSSProperties } from "react";
import { Markmap } from "markmap-view";
import { mindMapOptions, mindMapStyleOptions } from "../../lib/mindmap/options";
import { buildMindMapTree, hasBranches } from "../../lib/mindmap/tree";
import type { MindMapProps } from "../preview/mediaViews";

const WRAPPER_STYLE: CSSProperties = {
  margin: "0.75rem 0",
  overflow: "hidden",
  background: "transparent",
};

/**
 * A `mindmap` block drawn as an interactive map. The tree is rebuilt only
 * when the block's text or height changes; a theme switch restyles the
 * drawing in place, so folds, zoom and pan survive it.
 */
export default function MindMapBlock({ code, darkMode, height }: MindMapProps) {
  const svgRef = useRef<SVGSVGElement>(null);
  const viewerRef = useRef<Markmap | null>(null);
  // Set when the drawing was emptied: the viewer's elements are gone with it.
  const emptiedRef = useRef(false);

  useEffect(() => {
    const svg = svgRef.current;
    if (!svg) return;
    svg.style.width = `${Math.max(1, svg.parentElement?.clientWidth ?? 0)}px`;
    svg.style.height = `${height}px`;
    const tree = buildMindMapTree(code);
    if (!hasBranches(tree)) {
      svg.replaceChildren();
      emptiedRef.current = true;
      return;
    }
    const viewer = viewerRef.current;
    if (!viewer || emptiedRef.current) {
      viewer?.destroy();
      viewerRef.current = Markmap.create(svg, mindMapOptions(), tree);
      emptiedRef.current = false;
    } else {
      void viewer.setData(tree).then(() => viewer.fit());
    }
  }, [code, height]);

  useEffect(() => {
    const viewer = viewerRef.current;
    if (!viewer || emptiedRef.current) return;
    viewer.setOptions(mindMapStyleOptions());
    viewer.updateStyle();
  }, [darkMode]);

  useEffect(
    () => () => {
      viewerRef.current?.destroy();
      viewerRef.current = null;
    },
    [],
  );

  return (
    <div
      className={darkMode ? "kp-mindmap markmap-dark" : "kp-mindmap"}
      style={WRAPPER_STYLE}
    >
      <svg
        ref={svgRef}
        className="markmap"
        style={{
          width: "100%",
          minHeight: `${height}px`,
          background: "transparent",
        }}
      />
    </div>
  );
}
