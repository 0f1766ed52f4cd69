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

/** Read and write access to the three media tables, by kind. */
export interface MediaTables {
  read(kind: MediaKind, id: string): Promise<MediaRecord | undefined>;
  write(kind: MediaKind, record: MediaRecord): Promise<void>;
}
