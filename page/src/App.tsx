// Wiring: the application shell with every region's component, the editor's
// paste and drop handling and the dialogs. Each region's component gets its
// data and callbacks from the shell through a small slot adapter below.

import { lazy, Suspense, type ComponentType } from "react";
import { AppShell } from "./AppShell";
import type {
  ClassificationListKind,
  MetadataBarSlotProps,
  PresentationSlotProps,
  PreviewSlotProps,
  ShellSlots,
  ToolbarSlotProps,
} from "./shell/types";
import { ProjectBar } from "./components/projectbar/ProjectBar";
import { MarkdownToolbar } from "./components/toolbar/MarkdownToolbar";
import { NotesSidebar } from "./components/sidebar/NotesSidebar";
import { ShellFileMenu } from "./components/filemenu/ShellFileMenu";
import { AccountControls } from "./components/projectbar/AccountControls";
import { SettingsButton } from "./components/projectbar/SettingsButton";
import { loadAllLists, saveList } from "./lib/classification";
import { pasteAndDrop } from "./components/editor/pasteDrop";
import { mediaStore } from "./lib/media";
import { loadDatabase } from "./lib/database";
import { deferredMethods } from "./lib/deferred";
import {
  createDraftStore,
  DRAFT_STORE_METHODS,
  type DraftStore,
} from "./lib/drafts";
import { insertPickedVideo } from "./lib/media/videoAction";
import { splitSlides } from "./lib/slides";

function MetadataBar(props: MetadataBarSlotProps) {
  const { meta, setMeta, lists } = props;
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
      accountControls={<AccountControls {...props.account} />}
    />
  );
}

// The dialogs are loaded when first opened, not on the way to the first frame.
function lazyDialog<P extends object>(
  load: () => Promise<ComponentType<P>>,
): ComponentType<P> {
  // A lazy component takes the props of the one it loads.
  const Loaded = lazy(() =>
    load().then((component) => ({ default: component })),
  ) as unknown as ComponentType<P>;
  return function Dialog(props: P) {
    return (
      <Suspense fallback={null}>
        <Loaded {...props} />
      </Suspense>
    );
  };
}

const insertDialogs = {
  ImageInsertDialog: lazyDialog(() =>
    import("./components/dialogs/ImageInsertDialog").then(
      (m) => m.ImageInsertDialog,
    ),
  ),
  AttachmentInsertDialog: lazyDialog(() =>
    import("./components/dialogs/AttachmentInsertDialog").then(
      (m) => m.AttachmentInsertDialog,
    ),
  ),
  WebPageEmbedDialog: lazyDialog(() =>
    import("./components/dialogs/WebPageEmbedDialog").then(
      (m) => m.WebPageEmbedDialog,
    ),
  ),
};

function Toolbar(props: ToolbarSlotProps) {
  const insertVideo = () =>
    void insertPickedVideo(
      (text) => props.editorRef.current?.insertText(text),
      mediaStore.pickAndStageVideo,
    );
  return (
    <MarkdownToolbar
      {...props}
      dialogs={insertDialogs}
      onInsertVideo={insertVideo}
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
            background: props.darkMode ? "#1e1e1e" : "#ffffff",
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
  sidebar: NotesSidebar,
  preview: Preview,
  presentation: Presentation,
  settingsDialog: lazyDialog(() =>
    import("./components/dialogs/SettingsDialog").then((m) => m.SettingsDialog),
  ),
  aboutDialog: lazyDialog(() =>
    import("./components/dialogs/AboutDialog").then((m) => m.AboutDialog),
  ),
};

const storeList = (kind: ClassificationListKind, list: string[]) =>
  saveList(kind, list);

// Deleting a draft also removes the staged media only it links to. The store
// is made once the database is loaded (lib/database.ts), after the first frame.
const drafts: DraftStore = deferredMethods(
  () =>
    loadDatabase().then((db) =>
      createDraftStore(db, {
        removeLinkedMedia: mediaStore.deleteLinkedMedia,
      }),
    ),
  DRAFT_STORE_METHODS,
);

export function App() {
  return (
    <AppShell
      store={drafts}
      slots={slots}
      loadClassificationLists={() => loadAllLists()}
      storeClassificationList={storeList}
      pasteAndDrop={pasteAndDrop}
      splitSlides={splitSlides}
    />
  );
}
