// The root of the page: owns the note being edited (through NoteSession), the
// draft list, the display settings, the layout switches, the full-screen
// overlay and the open dialog, and hands each region its data and callbacks.

import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
} from "react";
import toast from "react-hot-toast";
import type { Extension } from "@codemirror/state";
import { Editor } from "./components/Editor";
import type { EditorHandle } from "./components/editor/handle";
import type { DraftSummary } from "./lib/draftSummaries";
import type { DraftStore } from "./lib/drafts";
import {
  initialClassification,
  initialProject,
  lastProject,
} from "./lib/classification";
import { NoteSession, type NoteMeta } from "./lib/noteSession";
import type { RevealRequest } from "./lib/markdown/revealLine";
import { logError } from "./lib/log";
import { saveFailureMessage, SAVE_FAILED_TOAST_ID } from "./lib/saveFailure";
import { exportFileName } from "./lib/title";
import { LoginDialog } from "./components/dialogs/LoginDialog";
import { PublishDialog } from "./components/dialogs/PublishDialog";
import { DeleteConfirmDialog } from "./shell/DeleteConfirmDialog";
import { ShellToaster } from "./shell/ShellToaster";
import { placeholderSlots } from "./shell/placeholders";
import { useDisplaySettings } from "./shell/useDisplaySettings";
import { useHostEvents } from "./shell/useHostEvents";
import { useDesktopOpen } from "./shell/useDesktopOpen";
import {
  createPublishServices,
  type PublishServices,
} from "./shell/publishServices";
import { afterNextPaint } from "./lib/afterPaint";
import { usePublishFlow } from "./shell/usePublishFlow";
import { usePresentation } from "./shell/usePresentation";
import { useSaveShortcut } from "./shell/useSaveShortcut";
import type {
  ClassificationListKind,
  ClassificationLists,
  FileMenuHandlers,
  SearchMode,
  ShellSlots,
} from "./shell/types";

export type * from "./shell/types";
export type { EditorHandle } from "./components/editor/handle";

export interface AppShellProps {
  /** Components for the regions; placeholders are drawn for those not given. */
  slots?: Partial<ShellSlots>;
  /** The classification lists at start (kept in Web Storage by the classification module). */
  loadClassificationLists?: () => ClassificationLists;
  /** Stores a list changed in the settings dialog. */
  storeClassificationList?: (
    kind: ClassificationListKind,
    list: string[],
  ) => void;
  /** Splits the delayed body into slides for presentation mode. */
  splitSlides?: (body: string) => string[];
  /** Paste and drop handlers of the editor. */
  pasteAndDrop?: Extension;
  /** The drafts, with the removal of a deleted draft's media wired in. */
  store: DraftStore;
  storage?: Storage;
  /** An existing session (tests); by default the shell creates its own. */
  session?: NoteSession;
  /** Sign-in, session check, projects and publishing; by default the real server client. */
  publishing?: PublishServices;
}

const EMPTY_LISTS: ClassificationLists = {
  projects: [],
  phases: [],
  bidSections: [],
  disciplines: [],
};

const wholeBody = (body: string) => [body];

/** A failed save leaves the note in the editor; the user is told and the log keeps the cause. */
function reportSaveFailure(err: unknown): void {
  logError("Saving the draft failed", err);
  toast.error(saveFailureMessage(err), {
    id: SAVE_FAILED_TOAST_ID,
    duration: 8000,
  });
}

export function AppShell(props: AppShellProps) {
  const storage = props.storage ?? window.localStorage;
  const slots: ShellSlots = { ...placeholderSlots, ...props.slots };
  const splitSlides = props.splitSlides ?? wholeBody;

  // Start-up steps 1–3: dark mode, font scale, window theme.
  const display = useDisplaySettings(storage);

  const [lists, setLists] = useState(
    () => props.loadClassificationLists?.() ?? EMPTY_LISTS,
  );
  const listsRef = useRef(lists);
  listsRef.current = lists;

  const [session] = useState(
    () =>
      props.session ??
      new NoteSession({
        store: props.store,
        initialMeta: initialClassification(lists.projects, storage),
        defaultProject: () =>
          initialProject(listsRef.current.projects, storage),
        reportError: reportSaveFailure,
      }),
  );
  const [publishing] = useState(
    () => props.publishing ?? createPublishServices(props.store),
  );
  const publish = usePublishFlow(session, publishing, storage);
  const publishMode = publish.publishMode;
  const note = useSyncExternalStore(session.subscribe, session.getState);
  const drafts = useSyncExternalStore(
    session.subscribeDrafts,
    session.getDrafts,
  );
  const bodies = useSyncExternalStore(
    session.subscribeDrafts,
    session.getBodies,
  );
  const delayedBody = useSyncExternalStore(
    session.subscribeDelayedBody,
    session.getDelayedBody,
  );

  const editorRef = useRef<EditorHandle>(null);
  const [showSidebar, setShowSidebar] = useState(true);
  const [showPreview, setShowPreview] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [pendingDelete, setPendingDelete] = useState<DraftSummary | null>(null);
  const [searchText, setSearchText] = useState("");
  const [searchMode, setSearchMode] = useState<SearchMode>("filter");
  const highlight = searchMode === "fulltext" ? searchText.trim() : "";
  // The list holds no bodies; full-text search has them read while chosen.
  useEffect(
    () => session.wantBodies(searchMode === "fulltext"),
    [session, searchMode],
  );
  // The outline's request to show a heading the preview has not drawn.
  const [revealRequest, setRevealRequest] = useState<RevealRequest | null>(
    null,
  );
  const revealLine = useCallback(
    (line: number) => setRevealRequest({ line }),
    [],
  );

  const slides = useMemo(
    () => splitSlides(delayedBody),
    [splitSlides, delayedBody],
  );
  const presentation = usePresentation(slides.length);

  // Start-up steps 4 and 5: the draft list, then the remembered project. The
  // list is read once the first frame is on screen: with many stored notes,
  // reading and drawing it would otherwise hold back the editor.
  useEffect(() => {
    const cancelListing = afterNextPaint(() => void session.reloadDrafts());
    const remembered = lastProject(storage);
    if (remembered) session.setMeta({ project: remembered });
    return () => {
      cancelListing();
      void session.flushPendingSave();
      session.dispose();
    };
  }, [session, storage]);

  useHostEvents(session, editorRef);

  // Focus moves to the editor after it has shown the new note.
  const [focusRequest, setFocusRequest] = useState(0);
  const requestFocus = useCallback(() => setFocusRequest((n) => n + 1), []);
  useEffect(() => {
    if (focusRequest > 0) editorRef.current?.focus();
  }, [focusRequest]);

  const onEditorChange = useCallback(
    (doc: { toString(): string }) => session.edit(doc),
    [session],
  );

  const startNewNote = useCallback(() => {
    session.startNewNote();
    requestFocus();
  }, [session, requestFocus]);

  const loadNote = useCallback(
    (draft: DraftSummary) => {
      void session.loadNote(draft).then(requestFocus);
    },
    [session, requestFocus],
  );

  const save = useCallback(() => {
    session.manualSave().then((saved) => {
      if (saved) toast.success("已保存");
    }, reportSaveFailure);
  }, [session]);
  useSaveShortcut(save);

  const confirmDelete = useCallback(() => {
    const draft = pendingDelete;
    if (!draft) return;
    setPendingDelete(null);
    void session.deleteDraft(draft).then((startedNew) => {
      if (startedNew) requestFocus();
      toast.success("已删除笔记");
    });
  }, [pendingDelete, session, requestFocus]);

  const setList = useCallback(
    (kind: ClassificationListKind, list: string[]) => {
      setLists((prev) => ({ ...prev, [kind]: list }));
      props.storeClassificationList?.(kind, list);
    },
    [props.storeClassificationList],
  );

  const fileMenu = useMemo<FileMenuHandlers>(
    () => ({
      showOpenedText(text, source) {
        session.openText(text);
        toast.success(
          source === "markdown" ? "已打开 Markdown 文件" : "已导入笔记",
        );
      },
      exportFileName: () => exportFileName(session.getBody()),
      getBody: session.getBody,
      flushPendingSave: () => session.flushPendingSave(),
    }),
    [session],
  );

  useDesktopOpen(fileMenu);

  const setMeta = useCallback(
    (patch: Partial<NoteMeta>) => session.setMeta(patch),
    [session],
  );

  return (
    <div className="app">
      <slots.metadataBar
        meta={note.meta}
        setMeta={setMeta}
        lists={lists}
        fileMenu={fileMenu}
        openSettings={() => setSettingsOpen(true)}
        openAbout={() => setAboutOpen(true)}
        account={publish.account}
      />
      <slots.toolbar
        editorRef={editorRef}
        isPreview={showPreview}
        onTogglePreview={() => setShowPreview((v) => !v)}
        showSidebar={showSidebar}
        onToggleSidebar={() => setShowSidebar((v) => !v)}
        darkMode={display.dark}
        onToggleDark={display.toggleDark}
        onFontIncrease={display.fontLarger}
        onFontDecrease={display.fontSmaller}
        isFullscreen={presentation.fullScreen}
        onToggleFullscreen={presentation.toggleFullScreen}
        onSave={save}
      />
      <div className="app-main">
        {showSidebar && (
          <slots.sidebar
            body={delayedBody}
            notes={drafts}
            bodies={bodies}
            currentDraftId={note.draftId}
            onLoadNote={loadNote}
            onNew={startNewNote}
            onDeleteNote={setPendingDelete}
            query={searchText}
            onQueryChange={setSearchText}
            searchMode={searchMode}
            onSearchModeChange={setSearchMode}
            editorRef={editorRef}
            onRevealLine={revealLine}
          />
        )}
        <div className="app-editor">
          <Editor
            ref={editorRef}
            body={note.externalBody}
            bodyRevision={note.bodyRevision}
            onChange={onEditorChange}
            darkMode={display.dark}
            highlight={highlight}
            pasteAndDrop={props.pasteAndDrop}
          />
        </div>
        {showPreview && (
          <div className="app-preview">
            <slots.preview
              body={delayedBody}
              darkMode={display.dark}
              highlight={highlight}
              revealRequest={revealRequest}
            />
          </div>
        )}
      </div>
      {presentation.fullScreen && (
        <slots.presentation
          body={delayedBody}
          slides={slides}
          darkMode={display.dark}
          highlight={highlight}
          currentDraftId={note.draftId}
          zoom={presentation.zoom}
          zoomIn={presentation.zoomIn}
          zoomOut={presentation.zoomOut}
          resetZoom={presentation.resetZoom}
          slideMode={presentation.slideMode}
          setSlideMode={presentation.setSlideMode}
          activeSlide={presentation.activeSlide}
          goToSlide={presentation.goToSlide}
          setActiveSlide={presentation.setActiveSlide}
        />
      )}
      {settingsOpen && (
        <slots.settingsDialog
          lists={lists}
          setList={setList}
          close={() => setSettingsOpen(false)}
        />
      )}
      {aboutOpen && <slots.aboutDialog close={() => setAboutOpen(false)} />}
      {publishMode && (
        <PublishDialog
          key={publishMode}
          mode={publishMode}
          fetchProjects={publishing.fetchProjects}
          onClose={publish.closePublish}
          onConfirm={(identity) =>
            publish.confirmPublish(publishMode, identity)
          }
          onSessionExpired={publish.sessionExpired}
          storage={storage}
        />
      )}
      {publish.loginOpen && (
        <LoginDialog
          login={publishing.login}
          onSuccess={publish.loginSucceeded}
          onClose={publish.closeLogin}
        />
      )}
      {pendingDelete && (
        <DeleteConfirmDialog
          draft={pendingDelete}
          onCancel={() => setPendingDelete(null)}
          onConfirm={confirmDelete}
        />
      )}
      <ShellToaster dark={display.dark} />
    </div>
  );
}
