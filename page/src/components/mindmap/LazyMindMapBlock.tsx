import { lazy, Suspense } from "react";
import type { MindMapProps } from "../preview/mediaViews";

// The map viewer (d3 and the Markdown-to-tree transformer) is loaded with the
// first mind-map block, not with the preview.
const MindMapBlock = lazy(() => import("./MindMapBlock"));

export function LazyMindMapBlock(props: MindMapProps) {
  return (
    <Suspense fallback={<div style={{ minHeight: `${props.height}px` }} />}>
      <MindMapBlock {...props} />
    </Suspense>
  );
}
