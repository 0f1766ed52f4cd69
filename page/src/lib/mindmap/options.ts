import type { IMarkmapOptions } from "markmap-view";
import { MIND_MAP_STYLE } from "./style";

/** Viewer options every mind map is drawn with; the rest keep the viewer's defaults. */
export function mindMapOptions(): Partial<IMarkmapOptions> {
  return {
    autoFit: true,
    duration: 300,
    initialExpandLevel: -1,
    maxWidth: 300,
    paddingX: 16,
    spacingHorizontal: 80,
    spacingVertical: 16,
    ...mindMapStyleOptions(),
  };
}

/** The options given again on a theme switch to refresh the drawing's style. */
export function mindMapStyleOptions(): Partial<IMarkmapOptions> {
  return { embedGlobalCSS: false, style: () => MIND_MAP_STYLE };
}
