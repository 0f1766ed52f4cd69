// Registers the media of an imported note package in the media tables.

import type { MediaRecord } from "../db";
import { fallbackName } from "./exportEntries";
import type {
  ImportedMediaItem,
  MediaEntry,
  MediaKind,
  MediaTables,
} from "./types";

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
  /** Files of the import that no record names: skipped entries, and all of them after a failed write. */
  unregistered: string[];
  /** The failed write's error; no record of the import was stored then. */
  failure: { error: unknown } | null;
}

/**
 * Writes the records together, replacing any with the same id: all of them
 * are stored, or none when one write fails.
 */
export async function registerImportedMedia(
  items: readonly ImportedMediaItem[],
  tables: Pick<MediaTables, "writeAll">,
  now: () => number = Date.now,
): Promise<Registration> {
  const entries: MediaEntry[] = [];
  const skipped: string[] = [];
  for (const item of items) {
    const entry = importRecord(item, now());
    if (entry) entries.push(entry);
    else if (item.path) skipped.push(item.path);
  }
  try {
    await tables.writeAll(entries);
  } catch (error) {
    const all = items.flatMap((item) => (item.path ? [item.path] : []));
    return { unregistered: all, failure: { error } };
  }
  return { unregistered: skipped, failure: null };
}
