// Zoom buttons and the mode switch, at the bottom right of the full-screen view.

import { ZOOM_MAX, ZOOM_MIN } from "../../lib/displaySettings";

export function ZoomBar(props: {
  zoom: number;
  zoomIn(): void;
  zoomOut(): void;
  resetZoom(): void;
  slideMode: boolean;
  toggleMode(): void;
}) {
  return (
    <div className="kp-fs-float kp-fs-zoombar">
      <button
        type="button"
        aria-label="缩小预览"
        disabled={props.zoom <= ZOOM_MIN}
        onClick={props.zoomOut}
      >
        −
      </button>
      <button
        type="button"
        className="kp-fs-zoom-value"
        title="重置为 100%"
        onClick={props.resetZoom}
      >
        {Math.round(props.zoom * 100)}%
      </button>
      <button
        type="button"
        aria-label="放大预览"
        disabled={props.zoom >= ZOOM_MAX}
        onClick={props.zoomIn}
      >
        +
      </button>
      <span className="kp-fs-divider" aria-hidden="true" />
      <button
        type="button"
        className="kp-fs-mode"
        title={
          props.slideMode ? "切换到滚动模式" : "切换到演示模式（PPT 翻页）"
        }
        onClick={props.toggleMode}
      >
        {props.slideMode ? "滚动" : "演示"}
      </button>
    </div>
  );
}
