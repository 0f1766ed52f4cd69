import {
  useEffect,
  useState,
  type CSSProperties,
  type KeyboardEvent,
} from "react";
import { alignStyle, sizeStyle } from "../../lib/markdown/elementStyles";

export interface GifPlayerProps {
  src: string;
  alt?: string;
  title?: string;
  width?: string;
  height?: string;
  align?: string;
}

/**
 * Draws the first frame of a GIF as a PNG still, or resolves to null when the
 * picture cannot be loaded, drawn or read back (a tainted canvas).
 */
function captureStill(src: string): Promise<string | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.onload = () => {
      try {
        const canvas = document.createElement("canvas");
        canvas.width = Math.max(1, image.naturalWidth);
        canvas.height = Math.max(1, image.naturalHeight);
        const context = canvas.getContext("2d");
        if (!context) return resolve(null);
        context.drawImage(image, 0, 0);
        resolve(canvas.toDataURL("image/png"));
      } catch {
        resolve(null);
      }
    };
    image.onerror = () => resolve(null);
    image.src = src;
  });
}

/** A GIF that shows a still first frame until the user starts it. */
export function GifPlayer({
  src,
  alt,
  title,
  width,
  height,
  align,
}: GifPlayerProps) {
  const [playing, setPlaying] = useState(false);
  const [still, setStill] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    setStill(null);
    captureStill(src).then((png) => {
      if (current) setStill(png);
    });
    return () => {
      current = false;
    };
  }, [src]);

  const toggle = () => setPlaying((value) => !value);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      toggle();
    }
  };

  const size = sizeStyle(width, height) as CSSProperties;
  let content;
  if (playing) {
    content = (
      <img
        className="kp-md-img kp-gif-frame"
        src={src}
        alt={alt}
        title={title}
        style={size}
      />
    );
  } else if (still) {
    content = (
      <img
        className="kp-md-img kp-gif-frame"
        src={still}
        alt={alt}
        title={title}
        style={size}
      />
    );
  } else {
    content = <span className="kp-gif-placeholder">{alt || "GIF"}</span>;
  }

  return (
    <span
      className="kp-gif-player"
      role="button"
      tabIndex={0}
      aria-label={playing ? "暂停 GIF" : "播放 GIF"}
      aria-pressed={playing}
      onClick={toggle}
      onKeyDown={onKeyDown}
      style={alignStyle(align) as CSSProperties}
    >
      {content}
      {!playing && <span className="kp-gif-badge">GIF</span>}
    </span>
  );
}
