import { memo, useEffect, useMemo, useRef, useState } from "react";
import {
  PreviewDocument,
  type PreviewRender,
} from "../../lib/markdown/previewDocument";
import {
  TreeStore,
  type RenderAnswer,
  type RenderRequest,
} from "../../lib/markdown/previewTransfer";
import {
  defaultMediaComponents,
  type PreviewMediaComponents,
} from "./mediaViews";
import type { RevealRequest } from "../../lib/markdown/revealLine";
import { PreviewBody } from "./PreviewBody";
import { WindowedBody } from "./WindowedBody";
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
  /** The outline's latest request to show a heading (main preview only). */
  revealRequest?: RevealRequest | null;
}

/** Longest stretch of parsing before the page gets its thread back. */
const SLICE_MS = 12;
/**
 * Bodies at least this long are rendered by the preview worker. Shorter ones
 * render here, at once, which shows small edits in the same frame.
 */
const WORKER_MIN_CHARS = 48 * 1024;

/** Renders with at least this many blocks draw only the part near the visible area. */
const WINDOWED_MIN_BLOCKS = 800;

const NOTHING_YET: PreviewRender = {
  blocks: [],
  footnotes: null,
  complete: false,
};

/** The preview worker of one preview, created when first needed and ended with it. */
function usePreviewWorker(
  onRender: (request: number, render: PreviewRender) => void,
) {
  const workerRef = useRef<{ worker: Worker; store: TreeStore } | null>(null);
  const onRenderRef = useRef(onRender);
  onRenderRef.current = onRender;
  useEffect(
    () => () => {
      workerRef.current?.worker.terminate();
      workerRef.current = null;
    },
    [],
  );
  return (request: RenderRequest) => {
    if (!workerRef.current) {
      const worker = new Worker(
        new URL("../../lib/markdown/previewWorker.ts", import.meta.url),
        { type: "module" },
      );
      const store = new TreeStore();
      // Every answer is taken in, even a stale one: the worker counts on the
      // trees it sent being here.
      worker.onmessage = (event: MessageEvent<RenderAnswer>) =>
        onRenderRef.current(event.data.request, store.receive(event.data));
      workerRef.current = { worker, store };
    }
    workerRef.current.worker.postMessage(request);
  };
}

/**
 * Renders the body block by block. A short body is parsed here: the first
 * slice is drawn at once and, when more is needed (a big paste), the rest in
 * further slices between which the page stays responsive. A long body is
 * parsed by the preview worker, whose partial renders are drawn as they come;
 * until the first one arrives the previous rendering stays.
 */
function useBlockRender(body: string, highlight: string): PreviewRender {
  const documentRef = useRef<PreviewDocument | null>(null);
  if (!documentRef.current) documentRef.current = new PreviewDocument();
  const doc = documentRef.current;
  const inWorker =
    body.length >= WORKER_MIN_CHARS && typeof Worker !== "undefined";

  const first = useMemo(
    () => (inWorker ? null : doc.render(body, highlight, SLICE_MS)),
    [doc, body, highlight, inWorker],
  );
  const [later, setLater] = useState<{
    base: PreviewRender;
    result: PreviewRender;
  } | null>(null);

  useEffect(() => {
    if (!first || first.complete) return;
    let timer: ReturnType<typeof setTimeout>;
    const step = () => {
      const result = doc.render(body, highlight, SLICE_MS);
      setLater({ base: first, result });
      if (!result.complete) timer = setTimeout(step, 0);
    };
    timer = setTimeout(step, 0);
    return () => clearTimeout(timer);
  }, [doc, first, body, highlight]);

  const requestRef = useRef(0);
  const [shipped, setShipped] = useState<PreviewRender | null>(null);
  const post = usePreviewWorker((request, render) => {
    if (request === requestRef.current) setShipped(render);
  });
  useEffect(() => {
    if (!inWorker) {
      // A long body shown later must not start from this one's render.
      setShipped(null);
      return;
    }
    requestRef.current += 1;
    post({ request: requestRef.current, body, highlight });
    // `post` only reads refs.
  }, [inWorker, body, highlight]);

  if (inWorker) return shipped ?? NOTHING_YET;
  return later && later.base === first ? later.result : first!;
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
  revealRequest,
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
  const scrollRef = useRef<HTMLDivElement>(null);

  return (
    <div
      // A new scroll area (at the top) when switching between the empty state
      // and content, or to another document.
      key={empty ? "empty" : `doc:${docKey ?? ""}`}
      ref={scrollRef}
      className={`kp-preview-scroll${darkMode ? " is-dark" : ""}`}
    >
      <div
        className="kp-preview-content"
        style={zoom !== undefined ? { zoom } : undefined}
      >
        {empty ? (
          <EmptyState />
        ) : (
          <div
            className="markdown-body"
            data-complete={rendered.complete ? "true" : "false"}
          >
            {rendered.blocks.length >= WINDOWED_MIN_BLOCKS ? (
              <WindowedBody
                render={rendered}
                renderers={renderers}
                scrollRef={scrollRef}
                idPrefix={idPrefix}
                revealRequest={revealRequest}
              />
            ) : (
              <PreviewBody render={rendered} renderers={renderers} />
            )}
          </div>
        )}
      </div>
    </div>
  );
});
