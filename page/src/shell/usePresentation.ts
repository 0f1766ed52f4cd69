// State of the full-screen overlay: on/off (with the window's full-screen
// state), slide mode, zoom and the active slide, plus its keys.

import { useCallback, useEffect, useRef, useState } from "react";
import { zoomIn, zoomOut } from "../lib/displaySettings";
import { setWindowFullscreen } from "../lib/host";

const NEXT_KEYS = new Set(["ArrowRight", "ArrowDown", "PageDown", " "]);
const PREVIOUS_KEYS = new Set(["ArrowLeft", "ArrowUp", "PageUp"]);

export function usePresentation(slideCount: number) {
  const [fullScreen, setFullScreen] = useState(false);
  const [slideMode, setSlideModeState] = useState(false);
  const [zoom, setZoom] = useState(1);
  const [activeSlide, setActiveSlide] = useState(0);
  const countRef = useRef(slideCount);
  countRef.current = slideCount;

  const enterFullScreen = useCallback(() => {
    setFullScreen(true);
    setWindowFullscreen(true).catch(() => {});
  }, []);

  const leaveFullScreen = useCallback(() => {
    setFullScreen(false);
    setSlideModeState(false);
    setWindowFullscreen(false).catch(() => {});
  }, []);

  const toggleFullScreen = useCallback(() => {
    if (fullScreen) leaveFullScreen();
    else enterFullScreen();
  }, [fullScreen, enterFullScreen, leaveFullScreen]);

  const goToSlide = useCallback((index: number) => {
    setActiveSlide(
      Math.min(Math.max(0, index), Math.max(0, countRef.current - 1)),
    );
  }, []);

  const setSlideMode = useCallback((on: boolean) => {
    setSlideModeState(on);
    if (on) setActiveSlide(0);
  }, []);

  useEffect(() => {
    if (!fullScreen) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        leaveFullScreen();
      } else if (slideMode && NEXT_KEYS.has(event.key)) {
        event.preventDefault();
        setActiveSlide((n) =>
          Math.min(n + 1, Math.max(0, countRef.current - 1)),
        );
      } else if (slideMode && PREVIOUS_KEYS.has(event.key)) {
        event.preventDefault();
        setActiveSlide((n) => Math.max(0, n - 1));
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [fullScreen, slideMode, leaveFullScreen]);

  return {
    fullScreen,
    toggleFullScreen,
    leaveFullScreen,
    slideMode,
    setSlideMode,
    zoom,
    zoomIn: useCallback(() => setZoom(zoomIn), []),
    zoomOut: useCallback(() => setZoom(zoomOut), []),
    resetZoom: useCallback(() => setZoom(1), []),
    activeSlide,
    goToSlide,
    setActiveSlide,
  };
}
