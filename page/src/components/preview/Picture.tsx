import type { CSSProperties } from "react";
import {
  alignStyle,
  isGifSource,
  sizeStyle,
} from "../../lib/markdown/elementStyles";
import { GifPlayer } from "./GifPlayer";

export interface PictureProps {
  /** An address the webview can load (web, data or the media server). */
  src: string;
  alt?: string;
  title?: string;
  width?: string;
  height?: string;
  align?: string;
}

/** A picture of a note with its size and alignment; a GIF gets the player. */
export function Picture({
  src,
  alt,
  title,
  width,
  height,
  align,
}: PictureProps) {
  if (isGifSource(src)) {
    return (
      <GifPlayer
        src={src}
        alt={alt}
        title={title}
        width={width}
        height={height}
        align={align}
      />
    );
  }
  return (
    <img
      className="kp-md-img"
      src={src}
      alt={alt}
      title={title}
      loading="lazy"
      style={
        { ...sizeStyle(width, height), ...alignStyle(align) } as CSSProperties
      }
    />
  );
}
