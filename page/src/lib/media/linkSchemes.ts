// The three link schemes through which a note names its staged media: the
// prefix followed directly by the id of a record in the matching table.

export const IMAGE_PREFIX = "localimage://";
export const ATTACHMENT_PREFIX = "localattachment://";
export const VIDEO_PREFIX = "videofile://";

export type MediaKind = "image" | "attachment" | "video";
export type MediaTableName = "images" | "attachments" | "videos";

export const PREFIX_OF: Record<MediaKind, string> = {
  image: IMAGE_PREFIX,
  attachment: ATTACHMENT_PREFIX,
  video: VIDEO_PREFIX,
};

export const TABLE_OF: Record<MediaKind, MediaTableName> = {
  image: "images",
  attachment: "attachments",
  video: "videos",
};

export const MEDIA_KINDS: readonly MediaKind[] = [
  "image",
  "attachment",
  "video",
];

export function mediaLink(kind: MediaKind, id: string): string {
  return PREFIX_OF[kind] + id;
}

/** The id named by a link of the given kind (everything after the prefix), or null. */
export function linkedId(kind: MediaKind, link: string): string | null {
  const prefix = PREFIX_OF[kind];
  return link.startsWith(prefix) ? link.slice(prefix.length) : null;
}

const SCANNERS: Record<MediaKind, RegExp> = {
  image: /localimage:\/\/([A-Za-z0-9_-]+)/g,
  attachment: /localattachment:\/\/([A-Za-z0-9_-]+)/g,
  video: /videofile:\/\/([A-Za-z0-9_-]+)/g,
};

/**
 * Every id that `text` links to with the kind's prefix, in order of
 * appearance, repetitions included. The prefix counts anywhere in the text
 * (image, link, HTML element or plain text) and is case-sensitive; the id is
 * the longest run of A–Z, a–z, 0–9, "_" and "-" after it.
 */
export function scanLinkedIds(kind: MediaKind, text: string): string[] {
  return Array.from(text.matchAll(SCANNERS[kind]), (match) => match[1]);
}
