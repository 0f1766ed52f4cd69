/**
 * Matching, status and time display of the notes listed in the sidebar.
 */

import { NOTE_META_TEXT_FIELDS } from "./noteMeta";
import type { DraftSummary } from "./draftSummaries";

/** The fields of a stored draft that the sidebar reads (the bodies are looked up apart). */
export type SidebarNote = Omit<DraftSummary, "type">;

/** Where full-text search finds the body of a listed note, by its id. */
export interface BodyLookup {
  get(id: string): string | undefined;
}

const NO_BODIES: BodyLookup = { get: () => undefined };

export type SearchMode = "filter" | "fulltext";

interface Haystacks {
  filter: string[];
  /**
   * Made on the first full-text query only: lower-casing every body costs a
   * copy of the whole store (seconds and hundreds of megabytes for ten
   * thousand notes), which the filter mode never needs.
   */
  fulltext?: string;
  /** The body `fulltext` was made with. */
  body?: string;
}

// Every text a full-text search looks in besides the body and the tags, in
// the order joined.
const TEXT_FIELDS = ["title", ...NOTE_META_TEXT_FIELDS] as const;

// Lower-cased texts per note, so they are not recomputed on every keystroke.
// The shell reloads the draft list (as new objects) after publishing, so
// besides the per-object cache the texts are kept by id and reused when the
// reloaded draft has the same fields: comparing texts is much cheaper than
// lower-casing them again.
const byObject = new WeakMap<SidebarNote, Haystacks>();
const byId = new Map<string, { note: SidebarNote; texts: Haystacks }>();

function sameFields(a: SidebarNote, b: SidebarNote): boolean {
  if (TEXT_FIELDS.some((field) => a[field] !== b[field])) return false;
  const tagsA = a.tags ?? [];
  const tagsB = b.tags ?? [];
  return (
    tagsA.length === tagsB.length && tagsA.every((tag, i) => tag === tagsB[i])
  );
}

function computeTexts(note: SidebarNote): Haystacks {
  const tags = (note.tags ?? []).join(" ");
  return {
    filter: [note.title ?? "", note.project ?? "", tags].map((field) =>
      field.toLowerCase(),
    ),
  };
}

function fullTextOf(note: SidebarNote, body: string): string {
  const texts = textsOf(note);
  if (texts.fulltext === undefined || texts.body !== body) {
    const tags = (note.tags ?? []).join(" ");
    const fields = [...TEXT_FIELDS.map((field) => note[field] ?? ""), body];
    // Fields are joined with a line break, so a query never spans two fields.
    texts.fulltext = [...fields, tags].join("\n").toLowerCase();
    texts.body = body;
  }
  return texts.fulltext;
}

function textsOf(note: SidebarNote): Haystacks {
  let texts = byObject.get(note);
  if (!texts) {
    const known = byId.get(note.id);
    texts =
      known && sameFields(known.note, note) ? known.texts : computeTexts(note);
    byId.set(note.id, { note, texts });
    byObject.set(note, texts);
  }
  return texts;
}

/**
 * Whether lower-casing cannot change where `q` occurs: none of its characters
 * has case, and none is a combining mark (lower-casing "İ" adds one). Such a
 * query (Chinese, digits, punctuation) is found in the fields as stored,
 * without the lower-cased copy of every body.
 */
function caseless(q: string): boolean {
  if (/\p{M}/u.test(q)) return false;
  for (const c of q) if (c.toLowerCase() !== c.toUpperCase()) return false;
  return true;
}

function containsAsStored(note: SidebarNote, body: string, q: string): boolean {
  const tags = (note.tags ?? []).join(" ");
  return (
    tags.includes(q) ||
    body.includes(q) ||
    TEXT_FIELDS.some((field) => (note[field] ?? "").includes(q))
  );
}

/** Drops remembered texts of drafts that are no longer listed. */
function forgetUnlisted(notes: readonly SidebarNote[]): void {
  if (byId.size <= notes.length * 2 + 64) return;
  const listed = new Set(notes.map((note) => note.id));
  for (const id of byId.keys()) if (!listed.has(id)) byId.delete(id);
}

/**
 * The notes matching the query, in the given order. The query is trimmed and
 * lower-cased; empty matches everything. "filter" looks in the title, the
 * project and the tags (joined with spaces); "fulltext" in every text field,
 * the tags and the body `bodies` holds for the note's id. Matching is plain
 * substring containment.
 */
export function matchNotes<T extends SidebarNote>(
  notes: readonly T[],
  query: string,
  mode: SearchMode,
  bodies: BodyLookup = NO_BODIES,
): T[] {
  const q = query.trim().toLowerCase();
  if (q === "") return notes.slice();
  forgetUnlisted(notes);
  if (mode === "fulltext") {
    const bodyOf = (note: T) => bodies.get(note.id) ?? "";
    // A query without line breaks never spans two of the joined fields.
    if (caseless(q) && !q.includes("\n"))
      return notes.filter((note) => containsAsStored(note, bodyOf(note), q));
    return notes.filter((note) => fullTextOf(note, bodyOf(note)).includes(q));
  }
  return notes.filter((note) =>
    textsOf(note).filter.some((field) => field.includes(q)),
  );
}

export type NoteStatus = "local" | "modified" | "synced";

export function noteStatus(
  note: Pick<SidebarNote, "publishedAt" | "dirty">,
): NoteStatus {
  if (note.publishedAt === undefined || note.publishedAt === null)
    return "local";
  return note.dirty ? "modified" : "synced";
}

export const NOTE_STATUS_INFO: Readonly<
  Record<NoteStatus, { color: string; tooltip: string }>
> = {
  local: { color: "#9ca3af", tooltip: "本地草稿，未发布" },
  modified: { color: "#f59e0b", tooltip: "已发布，有未同步的修改" },
  synced: { color: "#22c55e", tooltip: "已同步" },
};

// Made for the first entry drawn, not when the page's modules run: a page's
// first date format loads its locale's data (some 20 ms on a busy machine),
// which the first frame need not wait for; the list is drawn after it.
let timeFormat: Intl.DateTimeFormat | null = null;

/** Creation time as two-digit month/day and 24-hour time, e.g. "03/15 14:05". */
export function formatNoteTime(milliseconds: number): string {
  timeFormat ??= new Intl.DateTimeFormat("zh-CN", {
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  });
  return timeFormat.format(new Date(milliseconds));
}
