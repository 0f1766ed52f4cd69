// Wiring: the application shell with every region's component, the editor's
// paste and drop handling and the dialogs. Each region's component gets its
// data and callbacks from the shell through a small slot adapter below.

import { lazy, Suspense } from "react";
import { AppShell } from "./AppShell";
import type {
  ClassificationListKind,
  MetadataBarSlotProps,
  PresentationSlotProps,
  PreviewSlotProps,
  ShellSlots,
  SidebarSlotProps,
  ToolbarSlotProps,
} from "./shell/types";
import { ProjectBar } from "./components/projectbar/ProjectBar";
import { MarkdownToolbar } from "./components/toolbar/MarkdownToolbar";
import { NotesSidebar } from "./components/sidebar/NotesSidebar";
import { ShellFileMenu } from "./components/filemenu/ShellFileMenu";
import { AccountControls } from "./components/projectbar/AccountControls";
import { SettingsButton } from "./components/projectbar/SettingsButton";
import { SettingsDialog } from "./components/dialogs/SettingsDialog";
import { AboutDialog } from "./components/dialogs/AboutDialog";
import { loadAllLists, saveList } from "./lib/classification";
import { pasteAndDrop } from "./components/editor/pasteDrop";
import { ImageInsertDialog } from "./components/dialogs/ImageInsertDialog";
import { AttachmentInsertDialog } from "./components/dialogs/AttachmentInsertDialog";
import { WebPageEmbedDialog } from "./components/dialogs/WebPageEmbedDialog";
import { pickAndStageVideo } from "./lib/media";
import { insertPickedVideo } from "./lib/media/videoAction";
import { splitSlides } from "./lib/slides";

function MetadataBar(props: MetadataBarSlotProps) {
  const { meta, setMeta, lists, account } = props;
  return (
    <ProjectBar
      project={meta.project}
      projects={lists.projects}
      phase={meta.phase}
      phases={lists.phases}
      bidSection={meta.bidSection}
      bidSections={lists.bidSections}
      discipline={meta.discipline}
      disciplines={lists.disciplines}
      category={meta.category}
      tags={meta.tags}
      onProjectChange={(project) => setMeta({ project })}
      onPhaseChange={(phase) => setMeta({ phase })}
      onBidSectionChange={(bidSection) => setMeta({ bidSection })}
      onDisciplineChange={(discipline) => setMeta({ discipline })}
      onCategoryChange={(category) => setMeta({ category })}
      onTagsChange={(tags) => setMeta({ tags })}
      fileMenu={
        <ShellFileMenu handlers={props.fileMenu} openAbout={props.openAbout} />
      }
      settingsButton={<SettingsButton onClick={props.openSettings} />}
      accountControls={
        <AccountControls
          isLoggedIn={account.signedIn}
          userName={account.userName}
          onLoginClick={account.openLogin}
          onRelogin={account.relogin}
          onSubmit={account.submit}
          isSubmitting={account.submitting}
        />
      }
    />
  );
}

const insertDialogs = {
  ImageInsertDialog,
  AttachmentInsertDialog,
  WebPageEmbedDialog,
};

function Toolbar(props: ToolbarSlotProps) {
  const insertVideo = () =>
    void insertPickedVideo(
      (text) => props.editor.current?.insertText(text),
      pickAndStageVideo,
    );
  return (
    <MarkdownToolbar
      editorRef={props.editor}
      isPreview={props.showPreview}
      onTogglePreview={props.togglePreview}
      showSidebar={props.showSidebar}
      onToggleSidebar={props.toggleSidebar}
      onSave={props.save}
      darkMode={props.dark}
      onToggleDark={props.toggleDark}
      onFontIncrease={props.fontLarger}
      onFontDecrease={props.fontSmaller}
      onToggleFullscreen={props.toggleFullScreen}
      isFullscreen={props.fullScreen}
      dialogs={insertDialogs}
      onInsertVideo={insertVideo}
    />
  );
}

function Sidebar(props: SidebarSlotProps) {
  // The outline follows the delayed body: scanning a large note on every
  // keystroke would sit on the typing path.
  return (
    <NotesSidebar
      body={props.delayedBody}
      notes={props.drafts}
      currentDraftId={props.currentDraftId}
      onLoadNote={props.loadNote}
      onNew={props.startNewNote}
      onDeleteNote={props.requestDelete}
      query={props.searchText}
      onQueryChange={props.setSearchText}
      searchMode={props.searchMode}
      onSearchModeChange={props.setSearchMode}
      editorRef={props.editor}
    />
  );
}

const PreviewPane = lazy(() => import("./PreviewPane"));

function Preview(props: PreviewSlotProps) {
  return (
    <Suspense fallback={<div className="markdown-body" />}>
      <PreviewPane {...props} />
    </Suspense>
  );
}

const PresentationView = lazy(
  () => import("./components/presentation/PresentationView"),
);

function Presentation(props: PresentationSlotProps) {
  // Until the view has loaded, a plain layer already covers the window.
  return (
    <Suspense
      fallback={
        <div
          style={{
            position: "fixed",
            inset: 0,
            zIndex: 60,
            background: props.dark ? "#1e1e1e" : "#ffffff",
          }}
        />
      }
    >
      <PresentationView {...props} />
    </Suspense>
  );
}

const slots: Partial<ShellSlots> = {
  metadataBar: MetadataBar,
  toolbar: Toolbar,
  sidebar: Sidebar,
  preview: Preview,
  presentation: Presentation,
  settingsDialog: SettingsDialog,
  aboutDialog: AboutDialog,
};

const storeList = (kind: ClassificationListKind, list: string[]) =>
  saveList(kind, list);

export function App() {
  return (
    <AppShell
      slots={slots}
      loadClassificationLists={() => loadAllLists()}
      storeClassificationList={storeList}
      pasteAndDrop={pasteAndDrop}
      splitSlides={splitSlides}
    />
  );
}
