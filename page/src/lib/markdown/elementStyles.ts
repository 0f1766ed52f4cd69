import type { CSSProperties } from "react";

type Style = Record<string, string>;

/** A width or height of digits only is taken as pixels; anything else as written. */
export function cssLength(
  value: string | number | undefined | null,
): string | undefined {
  if (value === undefined || value === null) return undefined;
  const text = String(value);
  if (text === "") return undefined;
  return /^\d+$/.test(text) ? `${text}px` : text;
}

/** Width and height style of a picture or video. */
export function sizeStyle(
  width?: string | number | null,
  height?: string | number | null,
): Style {
  const style: Style = {};
  const w = cssLength(width);
  const h = cssLength(height);
  if (w !== undefined) style.width = w;
  if (h !== undefined) style.height = h;
  return style;
}

/**
 * Block layout for an `align` of "center", "right" or "left"; any other value
 * (or none) leaves the element inline.
 */
export function alignStyle(align?: string | null): Style {
  switch (align) {
    case "center":
      return { display: "block", marginLeft: "auto", marginRight: "auto" };
    case "right":
      return { display: "block", marginLeft: "auto" };
    case "left":
      return { display: "block", marginRight: "auto" };
    default:
      return {};
  }
}

/** True when the source before its first "?" or "#" ends in ".gif", ignoring case. */
export function isGifSource(src: string): boolean {
  const end = src.search(/[?#]/);
  const path = end === -1 ? src : src.slice(0, end);
  return path.toLowerCase().endsWith(".gif");
}

const FONT_SIZES: Record<string, string> = {
  "1": "10px",
  "2": "13px",
  "3": "16px",
  "4": "18px",
  "5": "24px",
  "6": "32px",
  "7": "48px",
};

/** Text size of a `font` element: 1 to 7 map to pixel sizes, other values are used as written. */
export function fontElementSize(
  size: string | number | undefined | null,
): string | undefined {
  if (size === undefined || size === null || size === "") return undefined;
  const text = String(size);
  return FONT_SIZES[text] ?? text;
}

/**
 * Parses inline style text into React style properties: pieces are split at
 * ";", each needs a colon; the property is trimmed and camel-cased
 * ("background-color" becomes "backgroundColor"), the value trimmed.
 */
export function parseStyleText(text: string | undefined | null): CSSProperties {
  const style: Style = {};
  if (!text) return style;
  for (const piece of text.split(";")) {
    const colon = piece.indexOf(":");
    if (colon === -1) continue;
    const property = piece
      .slice(0, colon)
      .trim()
      .replace(/-([a-z])/g, (_, letter: string) => letter.toUpperCase());
    if (property === "") continue;
    style[property] = piece.slice(colon + 1).trim();
  }
  return style as CSSProperties;
}

/**
 * Language of a code block from its `code` element's classes: the characters
 * after the first "language-" up to the next space, or null.
 */
export function codeBlockLanguage(
  className: string | undefined | null,
): string | null {
  if (!className) return null;
  const start = className.indexOf("language-");
  if (start === -1) return null;
  const rest = className.slice(start + "language-".length);
  const space = rest.indexOf(" ");
  return space === -1 ? rest : rest.slice(0, space);
}

/** True for the language "mindmap" and for "mindmap>" followed by anything. */
export function isMindMapLanguage(language: string | null): boolean {
  return (
    language === "mindmap" ||
    (language !== null && language.startsWith("mindmap>"))
  );
}

/** Height of a mind-map block: the digits right after the first ">" followed by digits, else 400. */
export function mindMapHeight(language: string): number {
  const match = />(\d+)/.exec(language);
  return match ? Number(match[1]) : 400;
}
