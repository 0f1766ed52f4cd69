// File-name extensions and MIME types of staged media.

import type { MediaKind } from "./linkSchemes";

const EXTENSION_OF_MIME: Record<string, string> = {
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/gif": "gif",
  "image/webp": "webp",
  "image/bmp": "bmp",
  "image/svg+xml": "svg",
  "image/x-icon": "ico",
  "image/tiff": "tiff",
  "image/avif": "avif",
};

/** Extension (without dot) for a picture's MIME type; "png" for anything unknown. */
export function extensionForMime(type: string): string {
  const essence = type.split(";")[0].trim().toLowerCase();
  return EXTENSION_OF_MIME[essence] ?? "png";
}

const MIME_OF_EXTENSION: Record<string, string> = {
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  png: "image/png",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  svg: "image/svg+xml",
  ico: "image/x-icon",
  tiff: "image/tiff",
  pdf: "application/pdf",
};

/** MIME type by the text after the last "." of a name, any letter case. */
export function mimeFromFileName(name: string): string {
  const dot = name.lastIndexOf(".");
  if (dot === -1) return "application/octet-stream";
  return (
    MIME_OF_EXTENSION[name.slice(dot + 1).toLowerCase()] ??
    "application/octet-stream"
  );
}

const VIDEO_NAME = /\.(mp4|webm|mkv|mov|avi|m4v|mpg|mpeg)$/i;

/**
 * How a pasted or dropped file is staged: by its MIME type first ("image/…",
 * "video/…"), then a video file-name extension; anything else is an attachment.
 */
export function mediaKindOfFile(file: {
  name: string;
  type: string;
}): MediaKind {
  const type = file.type.toLowerCase();
  if (type.startsWith("image/")) return "image";
  if (type.startsWith("video/") || VIDEO_NAME.test(file.name)) return "video";
  return "attachment";
}
