// The row of slides in presentation mode: one section per slide, each as large
// as the overlay, scrolled sideways and snapped one slide at a time. Only the
// slides near the one in view are drawn; the others are empty boxes of the
// same size, so a long note does not put every slide's preview on the page.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { MarkdownPreview } from "../preview/MarkdownPreview";
import type { PreviewMediaComponents } from "../preview/mediaViews";
import { isSlideDrawn, slideAtOffset } from "../../lib/presentationView";

/** Quiet time after which a page turn that has not arrived is given up. */
const SETTLE_MS = 200;

export function SlideStrip(props: {
  slides: string[];
  activeSlide: number;
  setActiveSlide(index: number): void;
  dark: boolean;
  highlight: string;
  docKey: string;
  zoom: number;
  mediaComponents?: Partial<PreviewMediaComponents>;
}) {
  const { slides, activeSlide, setActiveSlide } = props;
  const stripRef = useRef<HTMLDivElement>(null);
  // The slide the strip is showing, by its scroll position.
  const [inView, setInView] = useState(0);
  // The slide a page turn is scrolling to; scroll positions met on the way
  // are not reported as the active slide.
  const targetRef = useRef<number | null>(null);
  // The last index this strip reported, so a report does not scroll back.
  const reportedRef = useRef(activeSlide);
  const activeRef = useRef(activeSlide);
  activeRef.current = activeSlide;

  useEffect(() => {
    const strip = stripRef.current;
    if (!strip) return;
    let settle: ReturnType<typeof setTimeout> | undefined;
    const report = (index: number) => {
      reportedRef.current = index;
      setActiveSlide(index);
    };
    const onScroll = () => {
      const width = strip.clientWidth;
      const index = slideAtOffset(strip.scrollLeft, width, slides.length);
      setInView(index);
      clearTimeout(settle);
      const target = targetRef.current;
      if (target === null) {
        report(index);
      } else if (Math.abs(strip.scrollLeft - target * width) < 1) {
        targetRef.current = null;
        report(index);
      } else {
        // Interrupted (a touchpad, the scroll bar): take the place reached.
        settle = setTimeout(() => {
          targetRef.current = null;
          report(slideAtOffset(strip.scrollLeft, width, slides.length));
        }, SETTLE_MS);
      }
    };
    strip.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      clearTimeout(settle);
      strip.removeEventListener("scroll", onScroll);
    };
  }, [slides.length, setActiveSlide]);

  // Paging (buttons, keys, the slide list) moves the strip smoothly.
  useEffect(() => {
    const strip = stripRef.current;
    if (!strip || activeSlide === reportedRef.current) return;
    reportedRef.current = activeSlide;
    const left = activeSlide * strip.clientWidth;
    if (Math.abs(strip.scrollLeft - left) < 1) return;
    targetRef.current = activeSlide;
    strip.scrollTo({ left, behavior: "smooth" });
  }, [activeSlide]);

  // A new window size (entering full screen) keeps the active slide in place.
  useLayoutEffect(() => {
    const strip = stripRef.current;
    if (!strip) return;
    const observer = new ResizeObserver(() => {
      targetRef.current = null;
      strip.scrollTo({ left: activeRef.current * strip.clientWidth });
    });
    observer.observe(strip);
    return () => observer.disconnect();
  }, []);

  return (
    <div ref={stripRef} className="kp-fs-strip">
      {slides.map((slide, index) =>
        isSlideDrawn(index, inView, activeSlide) ? (
          <section
            key={index}
            className="kp-fs-slide"
            data-slide={index}
            aria-label={`${index + 1} / ${slides.length}`}
          >
            <MarkdownPreview
              body={slide}
              darkMode={props.dark}
              highlight={props.highlight}
              idPrefix={`fss-${index}`}
              docKey={`${props.docKey}-slide-${index}`}
              zoom={props.zoom}
              mediaComponents={props.mediaComponents}
            />
          </section>
        ) : (
          <section
            key={index}
            className="kp-fs-slide is-idle"
            data-slide={index}
            aria-label={`${index + 1} / ${slides.length}`}
          />
        ),
      )}
    </div>
  );
}
