// The preview region with its local media views. Loaded on first use: the
// Markdown pipeline and the code highlighter are the largest part of the page,
// and the preview starts hidden.

import { MarkdownPreview } from "./components/preview/MarkdownPreview";
import { localMediaViews } from "./components/media";
import { LazyMindMapBlock } from "./components/mindmap/LazyMindMapBlock";
import type { PreviewSlotProps } from "./shell/types";

const previewViews = { ...localMediaViews, MindMap: LazyMindMapBlock };

export default function PreviewPane(props: PreviewSlotProps) {
  return (
    <MarkdownPreview
      body={props.body}
      darkMode={props.darkMode}
      highlight={props.highlight}
      revealRequest={props.revealRequest}
      mediaComponents={previewViews}
    />
  );
}
