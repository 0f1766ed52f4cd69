// The page's IndexedDB database "kestrelpad": drafts and the three media tables.
//
// Dexie stores declared version n as IndexedDB version 10 × n, so the declared
// versions 2 to 9 are 20 to 90 on disk. Every version repeats the full table
// list; an upgrade step runs only when an older database is opened. The steps
// only clear media tables whose record format changed; drafts are never touched.
// Version 8 indexes the media links of each draft (media/draftLinks.ts); drafts
// stored before it get their lists from indexDraftLinks, not from an upgrade.
// Version 9 indexes each draft's list entry (draftSummaries.ts) in the same
// way: drafts stored before it are listed from their records until
// indexDraftSummaries gives them their entries.

import Dexie, { type DexieOptions, type Table } from "dexie";
import { DRAFT_LINK_INDEXES, draftLinksMiddleware } from "./media/draftLinks";
import { DRAFT_SUMMARY_INDEX, draftSummaryMiddleware } from "./draftSummaries";
import type { NoteMeta } from "./noteMeta";

export const DB_NAME = "kestrelpad";

export interface Draft extends NoteMeta {
  /** "draft_" + milliseconds of the first save; assigned by saveDraft when missing. */
  id?: string | null;
  title: string;
  body: string;
  type: "private" | "publish";
  createdAt: number;
  publishedAt?: number;
  dirty: boolean;
}

/** A Draft as stored: its id is always set. */
export type StoredDraft = Draft & { id: string };

/** One staged file of the images, attachments or videos table. */
export interface MediaRecord {
  id: string;
  path: string;
  name: string;
  type?: string;
  size: number;
  createdAt: number;
}

export const DRAFTS_SCHEMA =
  "id, project, phase, bidSection, discipline, category, type, createdAt";
export const MEDIA_SCHEMA = "id, createdAt";

export class KestrelpadDB extends Dexie {
  drafts!: Table<StoredDraft, string>;
  images!: Table<MediaRecord, string>;
  attachments!: Table<MediaRecord, string>;
  videos!: Table<MediaRecord, string>;

  constructor(name: string = DB_NAME, options?: DexieOptions) {
    super(name, options);
    const base = { drafts: DRAFTS_SCHEMA, images: MEDIA_SCHEMA };
    const withAttachments = { ...base, attachments: MEDIA_SCHEMA };
    const all = { ...withAttachments, videos: MEDIA_SCHEMA };
    this.version(2).stores(base);
    this.version(3)
      .stores(base)
      .upgrade((tx) => tx.table("images").clear());
    this.version(4).stores(withAttachments);
    this.version(5).stores(all);
    this.version(6)
      .stores(all)
      .upgrade((tx) => tx.table("attachments").clear());
    this.version(7)
      .stores(all)
      .upgrade((tx) => tx.table("images").clear());
    this.version(8).stores({
      ...all,
      drafts: `${DRAFTS_SCHEMA}, ${DRAFT_LINK_INDEXES}`,
    });
    this.version(9).stores({
      ...all,
      drafts: `${DRAFTS_SCHEMA}, ${DRAFT_LINK_INDEXES}, ${DRAFT_SUMMARY_INDEX}`,
    });
    this.use(draftLinksMiddleware);
    this.use(draftSummaryMiddleware);
  }
}

/** The database shared by every part of the page; Dexie opens it on first use. */
export const db = new KestrelpadDB();
