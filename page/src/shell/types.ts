// What the application shell hands to each region of the page. Each region is
// a slot of AppShell (see ShellSlots); the shell draws a placeholder where no
// component is given.

import type { ComponentType, RefObject } from "react";
import type { StoredDraft } from "../lib/db";
import type { NoteMeta, NoteSession } from "../lib/noteSession";
import type { EditorHandle } from "../components/editor/handle";
import type { PublishMode } from "../lib/server/types";

export type SearchMode = "filter" | "fulltext";

export interface ClassificationLists {
  projects: string[];
  phases: string[];
  bidSections: string[];
  disciplines: string[];
}

export type ClassificationListKind = keyof ClassificationLists;

/** What the File menu flows hand back to the shell. */
export interface FileMenuHandlers {
  /** Shows the text of an opened Markdown file ("markdown") or imported package ("package"). */
  showOpenedText(text: string, source: "markdown" | "package"): void;
  /** File name for exporting the current note (its title, made safe). */
  exportFileName(): string;
  /** The live body, unchanged, for exporting. */
  getBody(): string;
  /** Stores a pending autosave now; call before opening or importing. */
  flushPendingSave(): Promise<void>;
}

/** The sign-in state and the two publishing buttons of the metadata bar. */
export interface AccountSlotProps {
  signedIn: boolean;
  /** The signed-in user's name ("" when the server gave none). */
  userName: string;
  /** A publish is running: both publishing buttons are disabled. */
  submitting: boolean;
  /** "私人笔记" ("private") and "发布" ("publish"). */
  submit(mode: PublishMode): void;
  /** The "登录" button. */
  openLogin(): void;
  /** The user menu's "重新登录". */
  relogin(): void;
}

/** Top row: classification, File menu, settings and About openers, sign-in and publish. */
export interface MetadataBarSlotProps {
  meta: NoteMeta;
  setMeta(patch: Partial<NoteMeta>): void;
  lists: ClassificationLists;
  fileMenu: FileMenuHandlers;
  openSettings(): void;
  openAbout(): void;
  /** The note session, for the publish flow (saveCurrentDraft, setDirty, reloadDrafts, getState). */
  session: NoteSession;
  account: AccountSlotProps;
  dark: boolean;
}

/** Second row: formatting and the view switches. */
export interface ToolbarSlotProps {
  editor: RefObject<EditorHandle>;
  showPreview: boolean;
  togglePreview(): void;
  showSidebar: boolean;
  toggleSidebar(): void;
  dark: boolean;
  toggleDark(): void;
  fontScale: number;
  fontLarger(): void;
  fontSmaller(): void;
  fullScreen: boolean;
  toggleFullScreen(): void;
  /** The toolbar's 保存: stores the note and confirms with "已保存". */
  save(): void;
}

/** Left column: the draft list and the outline. */
export interface SidebarSlotProps {
  /** The live body. Reading it turns the editor's text into a string; prefer subscribing. */
  getBody(): string;
  /** Called on every edit (and outside replacement); read getBody in the callback when needed. */
  subscribeBody(listener: () => void): () => void;
  /** The body 250 ms after the last change. */
  delayedBody: string;
  drafts: StoredDraft[];
  currentDraftId: string | null;
  loadNote(draft: StoredDraft): void;
  startNewNote(): void;
  requestDelete(draft: StoredDraft): void;
  searchText: string;
  setSearchText(text: string): void;
  searchMode: SearchMode;
  setSearchMode(mode: SearchMode): void;
  editor: RefObject<EditorHandle>;
  dark: boolean;
}

/** Right half, while the preview is shown. */
export interface PreviewSlotProps {
  body: string;
  dark: boolean;
  highlight: string;
}

/** The full-screen overlay, drawn while fullScreen is on. */
export interface PresentationSlotProps {
  body: string;
  slides: string[];
  dark: boolean;
  highlight: string;
  currentDraftId: string | null;
  zoom: number;
  zoomIn(): void;
  zoomOut(): void;
  resetZoom(): void;
  slideMode: boolean;
  setSlideMode(on: boolean): void;
  activeSlide: number;
  /** Clamps to the slides and makes that slide active. */
  goToSlide(index: number): void;
  /** The strip was scrolled to a slide: only records it. */
  setActiveSlide(index: number): void;
  leaveFullScreen(): void;
}

export interface SettingsDialogSlotProps {
  lists: ClassificationLists;
  setList(kind: ClassificationListKind, list: string[]): void;
  close(): void;
}

export interface AboutDialogSlotProps {
  close(): void;
}

export interface ShellSlots {
  metadataBar: ComponentType<MetadataBarSlotProps>;
  toolbar: ComponentType<ToolbarSlotProps>;
  sidebar: ComponentType<SidebarSlotProps>;
  preview: ComponentType<PreviewSlotProps>;
  presentation: ComponentType<PresentationSlotProps>;
  settingsDialog: ComponentType<SettingsDialogSlotProps>;
  aboutDialog: ComponentType<AboutDialogSlotProps>;
}
