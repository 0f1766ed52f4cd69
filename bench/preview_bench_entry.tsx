// Bundled by preview_bench.mjs: the page's own rendering and matching code.
import { createRoot, type Root } from "react-dom/client";
import { renderToString } from "react-dom/server";
import { flushSync } from "react-dom";
import {
  PreviewDocument,
  type PreviewRender,
} from "../page/src/lib/markdown/previewDocument";
import { PreviewBody } from "../page/src/components/preview/PreviewBody";
import { createRenderers } from "../page/src/components/preview/renderers";
import { defaultMediaComponents } from "../page/src/components/preview/mediaViews";
import { matchNotes, type SidebarNote } from "../page/src/lib/sidebarFilter";

const renderers = createRenderers({
  darkMode: false,
  media: defaultMediaComponents,
});

function Page({ render }: { render: PreviewRender }) {
  return (
    <div className="markdown-body">
      <PreviewBody render={render} renderers={renderers} />
    </div>
  );
}

/** Markdown to HTML text from scratch: parse every block, render to a string. */
export function renderFromScratch(body: string): {
  parseMs: number;
  html: string;
} {
  const start = performance.now();
  const render = new PreviewDocument().render(body, "");
  const parseMs = performance.now() - start;
  return { parseMs, html: renderToString(<Page render={render} />) };
}

/**
 * What the preview draws at once for a body it has not seen: its first parse
 * slice (the rest follows in further slices while the page stays responsive).
 */
export function renderFirstSlice(
  body: string,
  sliceMs: number,
): { ms: number; blocks: number; parsed: number } {
  const start = performance.now();
  const render = new PreviewDocument().render(body, "", sliceMs);
  renderToString(<Page render={render} />);
  return {
    ms: performance.now() - start,
    blocks: render.blocks.length,
    parsed: render.blocks.filter((block) => block.tree !== null).length,
  };
}

/** A mounted preview in the DOM that is updated the way MarkdownPreview updates it. */
export class MountedPreview {
  private doc = new PreviewDocument();
  private root: Root;
  constructor(container: Element, body: string) {
    this.root = createRoot(container);
    this.update(body);
  }
  update(body: string): void {
    const render = this.doc.render(body, "");
    flushSync(() => this.root.render(<Page render={render} />));
  }
  unmount(): void {
    this.root.unmount();
  }
}

export function match(
  notes: SidebarNote[],
  query: string,
  mode: "filter" | "fulltext",
): number {
  return matchNotes(notes, query, mode).length;
}
