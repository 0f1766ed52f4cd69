// Registers the media of an imported note package in the media tables.

import type { MediaRecord } from "../db";
import { fallbackName } from "./exportEntries";
import type { ImportedMediaItem, MediaKind, MediaTables } from "./types";

const DEFAULT_TYPE: Record<Exclude<MediaKind, "video">, string> = {
  image: "image/png",
  attachment: "application/octet-stream",
};

const isKind = (kind: string): kind is MediaKind =>
  kind === "image" || kind === "attachment" || kind === "video";

/**
 * The record for one imported medium, keeping the package's id so the note's
 * links resolve unchanged; null for an entry without a path or of another kind.
 */
export function importRecord(
  item: ImportedMediaItem,
  now: number,
): { kind: MediaKind; record: MediaRecord } | null {
  const { kind } = item;
  if (!item.path || !isKind(kind)) return null;
  const record: MediaRecord = {
    id: item.id,
    path: item.path,
    name: item.name || fallbackName(kind, item.id),
    size: 0,
    createdAt: now,
  };
  if (kind !== "video") record.type = item.mime || DEFAULT_TYPE[kind];
  return { kind, record };
}

/** What registering an import left behind. */
export interface Registration {
  /** Files of the import that no record names: skipped entries, and all after a failed write. */
  unregistered: string[];
  /** The failed write's error; the records written before it stay. */
  failure: { error: unknown } | null;
}

/**
 * Writes the records one after another, replacing any with the same id. A
 * failing write stops here: the records written so far stay.
 */
export async function registerImportedMedia(
  items: readonly ImportedMediaItem[],
  tables: Pick<MediaTables, "write">,
  now: () => number = Date.now,
): Promise<Registration> {
  const unregistered: string[] = [];
  for (const [i, item] of items.entries()) {
    const entry = importRecord(item, now());
    if (!entry) {
      if (item.path) unregistered.push(item.path);
      continue;
    }
    try {
      await tables.write(entry.kind, entry.record);
    } catch (error) {
      for (const rest of items.slice(i))
        if (rest.path) unregistered.push(rest.path);
      return { unregistered, failure: { error } };
    }
  }
  return { unregistered, failure: null };
}
