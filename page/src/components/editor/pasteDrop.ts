// The editor's handlers for content from outside: clipboard HTML and files,
// files dropped as page events (on the editor or anywhere else in the
// window), and files dropped from the operating system (the host's drop event). A web address pasted over a selection becomes a
// link before any of these looks at the clipboard.

import { Prec, type Extension } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { invoke, listen } from "../../lib/host";
import { logError } from "../../lib/log";
import { mediaStore } from "../../lib/media";
import { toastNotifier } from "../../shell/toastNotifier";
import { hostDropPlugin, type HostDropDeps } from "./dropHost";
import { stageFileIntoEditor, type FileStaging } from "./pasteFiles";
import {
  needsHostClipboard,
  pasteFromHostClipboard,
  type HostClipboardDeps,
  type HostClipboardMedia,
} from "./pasteHostClipboard";
import { pasteHtmlIntoEditor, type HtmlConverter } from "./pasteHtml";
import { pendingPastes } from "./pasteTracking";
import { windowDropPlugin } from "./windowDrop";
import {
  isPastedAddress,
  pasteAddressAsLink,
  pastePlainText,
} from "./pasteLink";

export interface PasteDropDeps
  extends FileStaging, HostDropDeps, HostClipboardDeps {
  convertPastedHtml: HtmlConverter;
}

const defaultDeps: PasteDropDeps = {
  stageImageFile: mediaStore.stageImageFile,
  stageAttachmentFile: mediaStore.stageAttachmentFile,
  stageVideoFile: mediaStore.stageVideoFile,
  stageDroppedPath: mediaStore.stageDroppedPath,
  recordStagedImage: mediaStore.recordStagedImage,
  readHostClipboard: () => invoke<HostClipboardMedia>("paste_clipboard_media"),
  // The converter (turndown and its rules) loads on the first HTML paste.
  convertPastedHtml: async (html) =>
    (await import("../../lib/clipboard/convertPastedHtml")).convertPastedHtml(
      html,
    ),
  listen,
  notify: toastNotifier,
  logError,
};

function clipboardFiles(data: DataTransfer): File[] {
  const files: File[] = [];
  for (const item of Array.from(data.items ?? [])) {
    if (item.kind !== "file") continue;
    const file = item.getAsFile();
    if (file) files.push(file);
  }
  return files;
}

export function createPasteAndDrop(
  overrides: Partial<PasteDropDeps> = {},
): Extension {
  const deps: PasteDropDeps = { ...defaultDeps, ...overrides };
  return [
    pendingPastes,
    Prec.highest(
      EditorView.domEventHandlers({
        paste(event, view) {
          const data = event.clipboardData;
          if (!data) return false;
          const plain = data.getData("text/plain");
          if (pasteAddressAsLink(view, plain)) return true;
          const html = data.getData("text/html");
          if (html) {
            void pasteHtmlIntoEditor(
              view,
              html,
              deps.convertPastedHtml,
              deps.notify,
            );
            return true;
          }
          const files = clipboardFiles(data);
          if (files.length > 0) {
            for (const file of files)
              void stageFileIntoEditor(view, file, "paste", deps, deps.notify);
            return true;
          }
          // A screenshot or copied files: the event came without them.
          const text = plain || data.getData("text/uri-list");
          if (needsHostClipboard({ html, text, fileCount: 0 })) {
            void pasteFromHostClipboard(view, text, deps);
            return true;
          }
          // An address the link rules declined: keep the Markdown package's
          // own, looser link paste from taking it.
          if (!view.state.selection.main.empty && isPastedAddress(plain)) {
            pastePlainText(view, plain);
            return true;
          }
          return false;
        },
      }),
    ),
    EditorView.domEventHandlers({
      drop(event, view) {
        const files = Array.from(event.dataTransfer?.files ?? []);
        if (files.length === 0) return false;
        event.preventDefault();
        for (const file of files)
          void stageFileIntoEditor(view, file, "drop", deps, deps.notify);
        return true;
      },
    }),
    hostDropPlugin(deps),
    windowDropPlugin(deps),
  ];
}

/** The handlers on the page's media store, host client and toasts. */
export const pasteAndDrop: Extension = createPasteAndDrop();
