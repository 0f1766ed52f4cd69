// A note's classification, apart from the database module so that what only
// reads it (the sidebar's matching, the metadata bar) does not load the store.

/** A note's classification: what the metadata bar edits and a publish sends. */
export interface NoteMeta {
  project: string;
  phase: string;
  bidSection: string;
  discipline: string;
  /** Stored category value such as "site_issue" (not its label). */
  category: string;
  tags: string[];
}

/** The classification fields that hold one text each (all but the tags). */
export const NOTE_META_TEXT_FIELDS = [
  "project",
  "phase",
  "bidSection",
  "discipline",
  "category",
] as const satisfies readonly (keyof NoteMeta)[];
