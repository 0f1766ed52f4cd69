import { faTrashCan } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { memo, useMemo, useRef } from "react";
import { useGrowingCount } from "./useGrowingCount";
import {
  formatNoteTime,
  matchNotes,
  NOTE_STATUS_INFO,
  noteStatus,
  type BodyLookup,
  type SearchMode,
  type SidebarNote,
} from "../../lib/sidebarFilter";

export interface NotesListProps<T extends SidebarNote> {
  notes: readonly T[];
  currentDraftId: string | null | undefined;
  query: string;
  searchMode: SearchMode;
  /** The stored bodies for full-text search; null while they are being read. */
  bodies: BodyLookup | null;
  onLoadNote(note: T): void;
  onDeleteNote(note: T): void;
}

function NotesListInner<T extends SidebarNote>({
  notes,
  currentDraftId,
  query,
  searchMode,
  bodies,
  onLoadNote,
  onDeleteNote,
}: NotesListProps<T>) {
  // A full-text query waits for the bodies; the list stays as it was meanwhile.
  const shownBefore = useRef<readonly T[]>(notes);
  const waiting =
    searchMode === "fulltext" && query.trim() !== "" && bodies === null;
  const matches = useMemo(
    () =>
      waiting
        ? shownBefore.current.slice()
        : matchNotes(notes, query, searchMode, bodies ?? undefined),
    [waiting, notes, query, searchMode, bodies],
  );
  shownBefore.current = matches;
  const { shown, endRef } = useGrowingCount<HTMLLIElement>(matches.length);

  if (notes.length === 0) {
    return (
      <div className="kp-sidebar-hint">
        <div>还没有保存的笔记</div>
        <div>点击「新建笔记」开始记录</div>
      </div>
    );
  }
  if (matches.length === 0) {
    return <div className="kp-sidebar-hint">无匹配结果</div>;
  }
  return (
    <ul className="kp-notes-list">
      {matches.slice(0, shown).map((note) => (
        <NoteEntry
          key={note.id}
          note={note}
          current={note.id === currentDraftId}
          onLoadNote={onLoadNote as (note: SidebarNote) => void}
          onDeleteNote={onDeleteNote as (note: SidebarNote) => void}
        />
      ))}
      {shown < matches.length && (
        // Holds the place of the entries not drawn yet, so that the scroll
        // bar tells the list's length; reaching it draws more.
        <li
          ref={endRef}
          className="kp-notes-list-rest"
          aria-hidden="true"
          style={{ height: `${(matches.length - shown) * 3.25}rem` }}
        />
      )}
    </ul>
  );
}

interface NoteEntryProps {
  note: SidebarNote;
  current: boolean;
  onLoadNote(note: SidebarNote): void;
  onDeleteNote(note: SidebarNote): void;
}

/** One note of the list; re-renders only when its note or its current state changes. */
const NoteEntry = memo(function NoteEntry({
  note,
  current,
  onLoadNote,
  onDeleteNote,
}: NoteEntryProps) {
  const status = NOTE_STATUS_INFO[noteStatus(note)];
  return (
    <li className={`kp-note-entry${current ? " is-current" : ""}`}>
      <button
        type="button"
        className="kp-note-open"
        onClick={() => onLoadNote(note)}
      >
        <span className="kp-note-title-row">
          <span
            className="kp-note-status"
            style={{ background: status.color }}
            title={status.tooltip}
            aria-label={status.tooltip}
            role="img"
          />
          <span className="kp-note-title">{note.title || "未命名笔记"}</span>
        </span>
        <span className="kp-note-details">
          {note.project} · {formatNoteTime(note.createdAt)}
        </span>
      </button>
      <button
        type="button"
        className="kp-note-delete"
        title="删除笔记"
        aria-label="删除笔记"
        onClick={(event) => {
          event.stopPropagation();
          onDeleteNote(note);
        }}
      >
        <FaIcon icon={faTrashCan} />
      </button>
    </li>
  );
});

/** The matching notes with their status, or the empty and no-match hints. */
export const NotesList = memo(NotesListInner) as typeof NotesListInner;
