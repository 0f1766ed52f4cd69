/**
 * Matching, status and time display of the notes listed in the sidebar.
 */

/** The fields of a stored draft that the sidebar reads. */
export interface SidebarNote {
  id: string;
  title: string;
  project: string;
  phase: string;
  bidSection: string;
  discipline: string;
  /** Stored category value such as "site_issue" (not its label). */
  category: string;
  tags: string[];
  body: string;
  createdAt: number;
  publishedAt?: number;
  dirty: boolean;
}

export type SearchMode = "filter" | "fulltext";

interface Haystacks {
  filter: string[];
  fulltext: string;
}

// Lower-cased texts per note object. Drafts are replaced by new objects when
// they change, so a note's texts are computed once, not on every keystroke.
const haystacks = new WeakMap<SidebarNote, Haystacks>();

function textsOf(note: SidebarNote): Haystacks {
  let texts = haystacks.get(note);
  if (!texts) {
    const tags = (note.tags ?? []).join(" ");
    const fields = [
      note.title,
      note.project,
      note.phase,
      note.bidSection,
      note.discipline,
      note.category,
      tags,
      note.body,
    ].map((field) => field ?? "");
    texts = {
      filter: [note.title ?? "", note.project ?? "", tags].map((field) =>
        field.toLowerCase(),
      ),
      // Fields are joined with a line break, so a query never spans two fields.
      fulltext: fields.join("\n").toLowerCase(),
    };
    haystacks.set(note, texts);
  }
  return texts;
}

/**
 * The notes matching the query, in the given order. The query is trimmed and
 * lower-cased; empty matches everything. "filter" looks in the title, the
 * project and the tags (joined with spaces); "fulltext" in every text field
 * and the body. Matching is plain substring containment.
 */
export function matchNotes<T extends SidebarNote>(
  notes: readonly T[],
  query: string,
  mode: SearchMode,
): T[] {
  const q = query.trim().toLowerCase();
  if (q === "") return notes.slice();
  if (mode === "fulltext")
    return notes.filter((note) => textsOf(note).fulltext.includes(q));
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

const timeFormat = new Intl.DateTimeFormat("zh-CN", {
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

/** Creation time as two-digit month/day and 24-hour time, e.g. "03/15 14:05". */
export function formatNoteTime(milliseconds: number): string {
  return timeFormat.format(new Date(milliseconds));
}
