// Records exchanged with the host by the File menu's commands.

import type { MediaRecord } from "../db";
import type { MediaKind } from "../media/linkSchemes";

export type { MediaKind };

/** One linked local medium sent with export_md_zip. */
export interface MediaExportItem {
  id: string;
  kind: MediaKind;
  name: string;
  /** Left out when the record has no type, and always for a video. */
  mime?: string;
  /** Where the staged file lies on disk. */
  sourcePath: string;
}

/** Answer of open_md_file. */
export interface OpenedMarkdown {
  path: string;
  content: string;
}

/** One medium written to disk by import_md_zip. */
export interface ImportedMediaItem {
  id: string;
  kind: string;
  name: string;
  mime?: string;
  path: string;
}

/** Answer of import_md_zip. */
export interface ImportedPackage {
  content: string;
  media: ImportedMediaItem[];
}

/** A record of one of the three media tables. */
export interface MediaEntry {
  kind: MediaKind;
  record: MediaRecord;
}

/**
 * Read and write access to the three media tables, by kind. Each call is one
 * transaction, so that a note of a thousand pictures does not wait for a
 * thousand of them one after the other.
 */
export interface MediaTables {
  /** The record of each medium in the order asked, undefined where there is none. */
  readAll(
    media: readonly { kind: MediaKind; id: string }[],
  ): Promise<(MediaRecord | undefined)[]>;
  /** Stores every record (replacing any with the same id), or none when one fails. */
  writeAll(entries: readonly MediaEntry[]): Promise<void>;
}
