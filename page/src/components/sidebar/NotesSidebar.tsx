import { useState } from "react";
import type {
  BodyLookup,
  SearchMode,
  SidebarNote,
} from "../../lib/sidebarFilter";
import { NotesList } from "./NotesList";
import { OutlineTab, type OutlineEditor } from "./OutlineTab";
import "./sidebar.css";

/**
 * Props of `NotesSidebar` (everything it changes belongs to the shell):
 * - `body`: the editor's current text, without delay (the outline follows it).
 * - `notes`: all stored drafts (without bodies), newest first; never re-sorted here.
 * - `bodies`: the stored bodies by id for full-text search, null until read.
 * - `currentDraftId`: id of the draft being edited, or null for an unsaved note.
 * - `onLoadNote(draft)`: show that draft in the editor.
 * - `onNew()`: start a new note.
 * - `onDeleteNote(draft)`: ask to delete that draft (the shell confirms).
 * - `query`: the search text as typed; `onQueryChange(text)` on every change.
 * - `searchMode`: "filter" or "fulltext"; `onSearchModeChange(mode)` from the mode buttons.
 * - `editorRef`: the editor handle; the outline calls its `scrollToLine`.
 */
export interface NotesSidebarProps<T extends SidebarNote> {
  body: string;
  notes: readonly T[];
  bodies: BodyLookup | null;
  currentDraftId: string | null | undefined;
  onLoadNote(note: T): void;
  onNew(): void;
  onDeleteNote(note: T): void;
  query: string;
  onQueryChange(query: string): void;
  searchMode: SearchMode;
  onSearchModeChange(mode: SearchMode): void;
  editorRef: { readonly current: OutlineEditor | null };
  /** Asks the main preview to draw and show the heading on a line. */
  onRevealLine?(line: number): void;
}

type Tab = "notes" | "outline";

/** The left column: the note list with search, and the outline of the note being edited. */
export function NotesSidebar<T extends SidebarNote>(
  props: NotesSidebarProps<T>,
) {
  const [tab, setTab] = useState<Tab>("notes");
  const [collapsed, setCollapsed] = useState<Set<number>>(() => new Set());
  const { searchMode, query, onQueryChange, onSearchModeChange } = props;

  return (
    <aside className="kp-sidebar">
      <div className="kp-sidebar-tabs" role="tablist">
        {(
          [
            ["notes", "笔记"],
            ["outline", "目录"],
          ] as const
        ).map(([value, label]) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            className={`kp-sidebar-tab${tab === value ? " is-active" : ""}`}
            onClick={() => setTab(value)}
          >
            {label}
          </button>
        ))}
      </div>

      {tab === "notes" ? (
        <div className="kp-sidebar-panel">
          <button
            type="button"
            className="kp-sidebar-new"
            onClick={props.onNew}
          >
            + 新建笔记
          </button>
          <div className="kp-sidebar-modes">
            {(
              [
                ["filter", "筛选"],
                ["fulltext", "全文检索"],
              ] as const
            ).map(([mode, label]) => (
              <button
                key={mode}
                type="button"
                aria-pressed={searchMode === mode}
                className={`kp-sidebar-mode${searchMode === mode ? " is-active" : ""}`}
                onClick={() => onSearchModeChange(mode)}
              >
                {label}
              </button>
            ))}
          </div>
          <input
            type="text"
            className="kp-sidebar-search"
            value={query}
            placeholder={
              searchMode === "fulltext" ? "全文检索笔记..." : "筛选笔记..."
            }
            onChange={(event) => onQueryChange(event.target.value)}
          />
          <div className="kp-sidebar-scroll">
            <NotesList
              notes={props.notes}
              currentDraftId={props.currentDraftId}
              query={query}
              searchMode={searchMode}
              bodies={props.bodies}
              onLoadNote={props.onLoadNote}
              onDeleteNote={props.onDeleteNote}
            />
          </div>
        </div>
      ) : (
        <div className="kp-sidebar-panel">
          <OutlineTab
            body={props.body}
            collapsed={collapsed}
            onCollapsedChange={setCollapsed}
            editorRef={props.editorRef}
            onRevealLine={props.onRevealLine}
          />
        </div>
      )}
    </aside>
  );
}
