// What the application shell hands to each region of the page. Each region is
// a slot of AppShell (see ShellSlots); the shell draws a placeholder where no
// component is given. A slot's props carry the names its component uses, so
// the wiring passes them on without renaming.

import type { ComponentType } from "react";
import type { DraftSummary } from "../lib/draftSummaries";
import type { NoteMeta } from "../lib/noteSession";
import type { RevealRequest } from "../lib/markdown/revealLine";
import type {
  ClassificationListKind,
  ClassificationLists,
} from "../lib/classification";
import type { AccountControlsProps } from "../components/projectbar/AccountControls";
import type { NotesSidebarProps } from "../components/sidebar/NotesSidebar";
import type { MarkdownToolbarProps } from "../components/toolbar/MarkdownToolbar";

export type { ClassificationListKind, ClassificationLists };
export type { SearchMode } from "../lib/sidebarFilter";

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
export type AccountSlotProps = AccountControlsProps;

/** Top row: classification, File menu, settings and About openers, sign-in and publish. */
export interface MetadataBarSlotProps {
  meta: NoteMeta;
  setMeta(patch: Partial<NoteMeta>): void;
  lists: ClassificationLists;
  fileMenu: FileMenuHandlers;
  openSettings(): void;
  openAbout(): void;
  account: AccountSlotProps;
}

/** Second row: formatting and the view switches; the wiring adds the insertion dialogs. */
export type ToolbarSlotProps = Omit<
  MarkdownToolbarProps,
  "dialogs" | "onInsertVideo"
>;

/** Left column: the draft list and the outline (of the body 250 ms after the last change). */
export type SidebarSlotProps = NotesSidebarProps<DraftSummary>;

/** Right half, while the preview is shown. */
export interface PreviewSlotProps {
  body: string;
  darkMode: boolean;
  highlight: string;
  /** The outline's latest request to show a heading not drawn yet. */
  revealRequest: RevealRequest | null;
}

/** The full-screen overlay, drawn while fullScreen is on. */
export interface PresentationSlotProps {
  body: string;
  slides: string[];
  darkMode: boolean;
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
