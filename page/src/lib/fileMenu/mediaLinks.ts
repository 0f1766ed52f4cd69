// Finds the local media links of a note, in the order they first appear.

import type { MediaKind } from "./types";

export interface MediaLink {
  kind: MediaKind;
  id: string;
}

const KIND_OF_SCHEME: Record<string, MediaKind> = {
  localimage: "image",
  localattachment: "attachment",
  videofile: "video",
};

// A scheme prefix and the longest run of id characters after it. Case-sensitive
// and independent of the surrounding Markdown or HTML.
const LINK = /(localimage|localattachment|videofile):\/\/([A-Za-z0-9_-]+)/g;

/** Each (kind, id) pair linked from the text once, in order of first appearance. */
export function scanMediaLinks(text: string): MediaLink[] {
  const seen = new Set<string>();
  const links: MediaLink[] = [];
  for (const match of text.matchAll(LINK)) {
    const kind = KIND_OF_SCHEME[match[1]];
    const id = match[2];
    const key = `${kind}\n${id}`;
    if (seen.has(key)) continue;
    seen.add(key);
    links.push({ kind, id });
  }
  return links;
}
