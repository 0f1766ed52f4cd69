// The media entries that travel with an exported note package.

import type { MediaRecord } from "../db";
import type { MediaLink } from "./mediaLinks";
import type { MediaExportItem, MediaTables } from "./types";

/** Name shown for a medium whose record has none. */
export function fallbackName(kind: MediaLink["kind"], id: string): string {
  switch (kind) {
    case "image":
      return `${id}.png`;
    case "attachment":
      return id;
    case "video":
      return "video.mp4";
  }
}

/** The export entry for a linked record; null when there is no file to carry. */
export function exportEntry(
  link: MediaLink,
  record: MediaRecord | undefined,
): MediaExportItem | null {
  if (!record || !record.path) return null;
  const entry: MediaExportItem = {
    id: link.id,
    kind: link.kind,
    name: record.name || fallbackName(link.kind, link.id),
    sourcePath: record.path,
  };
  if (link.kind !== "video" && record.type) entry.mime = record.type;
  return entry;
}

/**
 * Looks up each link's record and builds the entries in the links' order.
 * Links without a record (or whose record has no path) are left out; the note
 * keeps the link and the package is written without that file.
 */
export async function buildExportEntries(
  links: readonly MediaLink[],
  tables: Pick<MediaTables, "readAll">,
): Promise<MediaExportItem[]> {
  const records = await tables.readAll(links);
  return links.flatMap((link, i) => exportEntry(link, records[i]) ?? []);
}
