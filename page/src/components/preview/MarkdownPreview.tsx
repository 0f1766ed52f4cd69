import { memo, useEffect, useMemo, useRef, useState } from "react";
import {
  PreviewDocument,
  type PreviewRender,
} from "../../lib/markdown/previewDocument";
import {
  defaultMediaComponents,
  type PreviewMediaComponents,
} from "./mediaViews";
import { PreviewBody } from "./PreviewBody";
import { createRenderers } from "./renderers";
import "./preview.css";

/**
 * Props of `MarkdownPreview`:
 * - `body`: Markdown source to render (the editor text 250 ms after the last
 *   edit, or one slide's text).
 * - `darkMode`: dark colours and the One Dark code theme.
 * - `highlight`: search term to mark in the rendered text ("" or absent: none).
 * - `idPrefix`: inserted into heading ids ("md-h-<prefix>-<line>") so several
 *   previews on screen do not share ids; absent in the main preview.
 * - `zoom`: zoom factor of the whole content (full screen only).
 * - `docKey`: identifies the document shown; switching documents starts the
 *   view at the top.
 * - `mediaComponents`: views for local images, attachments, videos and mind
 *   maps; stand-ins are used for those not given.
 */
export interface MarkdownPreviewProps {
  body: string;
  darkMode: boolean;
  highlight?: string;
  idPrefix?: string;
  zoom?: number;
  docKey?: string;
  mediaComponents?: Partial<PreviewMediaComponents>;
}

/** Longest stretch of parsing before the page gets its thread back. */
const SLICE_MS = 12;

/**
 * Renders the body block by block. The first slice is drawn at once; when a
 * large body (a note just opened, a big paste) needs more, the rest is parsed
 * in further slices between which the page stays responsive.
 */
function useBlockRender(body: string, highlight: string): PreviewRender {
  const documentRef = useRef<PreviewDocument | null>(null);
  if (!documentRef.current) documentRef.current = new PreviewDocument();
  const doc = documentRef.current;

  const first = useMemo(
    () => doc.render(body, highlight, SLICE_MS),
    [doc, body, highlight],
  );
  const [later, setLater] = useState<{
    base: PreviewRender;
    result: PreviewRender;
  } | null>(null);

  useEffect(() => {
    if (first.complete) return;
    let timer: ReturnType<typeof setTimeout>;
    const step = () => {
      const result = doc.render(body, highlight, SLICE_MS);
      setLater({ base: first, result });
      if (!result.complete) timer = setTimeout(step, 0);
    };
    timer = setTimeout(step, 0);
    return () => clearTimeout(timer);
  }, [doc, first, body, highlight]);

  return later && later.base === first ? later.result : first;
}

function EmptyState() {
  return (
    <div className="kp-preview-empty">
      <div className="kp-preview-empty-eye" aria-hidden="true">
        👁
      </div>
      <div className="kp-preview-empty-title">实时预览</div>
      <div className="kp-preview-empty-hint">
        在编辑区输入内容后，点击工具栏预览
      </div>
    </div>
  );
}

/** The rendered page of a note's Markdown body; re-renders only when a prop changes. */
export const MarkdownPreview = memo(function MarkdownPreview({
  body,
  darkMode,
  highlight = "",
  idPrefix,
  zoom,
  docKey,
  mediaComponents,
}: MarkdownPreviewProps) {
  const empty = body.trim() === "";
  const media = useMemo(
    () => ({ ...defaultMediaComponents, ...mediaComponents }),
    [mediaComponents],
  );
  const renderers = useMemo(
    () => createRenderers({ darkMode, idPrefix, media }),
    [darkMode, idPrefix, media],
  );
  const rendered = useBlockRender(empty ? "" : body, highlight);

  return (
    <div
      // A new scroll area (at the top) when switching between the empty state
      // and content, or to another document.
      key={empty ? "empty" : `doc:${docKey ?? ""}`}
      className={`kp-preview-scroll${darkMode ? " is-dark" : ""}`}
    >
      <div
        className="kp-preview-content"
        style={zoom !== undefined ? { zoom } : undefined}
      >
        {empty ? (
          <EmptyState />
        ) : (
          <div className="markdown-body">
            <PreviewBody render={rendered} renderers={renderers} />
          </div>
        )}
      </div>
    </div>
  );
});
