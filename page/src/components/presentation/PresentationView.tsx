// The full-screen view over the whole window: the note as one long page with
// a floating outline, or as slides with a slide list and a pager; the zoom bar
// in both modes.

import { useEffect, useRef } from "react";
import type { PresentationSlotProps } from "../../shell/types";
import { MarkdownPreview } from "../preview/MarkdownPreview";
import { localMediaViews } from "../media";
import { FloatingOutline } from "./FloatingOutline";
import { SlideList } from "./SlideList";
import { SlideStrip } from "./SlideStrip";
import { Pager } from "./Pager";
import { ZoomBar } from "./ZoomBar";
import "./presentation.css";

export default function PresentationView(props: PresentationSlotProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const docKey = props.currentDraftId ?? "unsaved";

  // Keys go to the view, not to the editor left behind under it.
  useEffect(() => {
    rootRef.current?.focus({ preventScroll: true });
  }, [props.slideMode]);

  return (
    <div
      ref={rootRef}
      tabIndex={-1}
      className={`kp-fs-overlay${props.darkMode ? " is-dark" : ""}`}
      data-mode={props.slideMode ? "slides" : "scroll"}
    >
      {props.slideMode ? (
        <>
          <SlideStrip
            slides={props.slides}
            activeSlide={props.activeSlide}
            setActiveSlide={props.setActiveSlide}
            dark={props.darkMode}
            highlight={props.highlight}
            docKey={docKey}
            zoom={props.zoom}
            mediaComponents={localMediaViews}
          />
          <SlideList
            body={props.body}
            activeSlide={props.activeSlide}
            onSelect={props.goToSlide}
          />
          <Pager
            activeSlide={props.activeSlide}
            count={props.slides.length}
            goToSlide={props.goToSlide}
          />
        </>
      ) : (
        <>
          <MarkdownPreview
            body={props.body}
            darkMode={props.darkMode}
            highlight={props.highlight}
            idPrefix="fs"
            docKey={docKey}
            zoom={props.zoom}
            mediaComponents={localMediaViews}
          />
          <FloatingOutline body={props.body} idPrefix="fs" />
        </>
      )}
      <ZoomBar
        zoom={props.zoom}
        zoomIn={props.zoomIn}
        zoomOut={props.zoomOut}
        resetZoom={props.resetZoom}
        slideMode={props.slideMode}
        toggleMode={() => props.setSlideMode(!props.slideMode)}
      />
    </div>
  );
}
