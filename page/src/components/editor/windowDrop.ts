// Files dropped anywhere in the window, outside the editor and outside any
// other drop zone. The Windows shell's webview hands files dragged from
// Explorer to the page itself; without this a drop beside the editor would
// be lost (the webview would try to open the file in place of the page).
// They are staged like files dropped on the editor and inserted at the
// cursor, as the Linux shell's drop event is. Drops that something on the
// page took already (their default prevented) are left alone.

import { ViewPlugin } from "@codemirror/view";
import {
  stageFileIntoEditor,
  type FileStaging,
  type Notifier,
} from "./pasteFiles";

export interface WindowDropDeps extends FileStaging {
  notify: Notifier;
}

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes("Files");
}

export function windowDropPlugin(deps: WindowDropDeps) {
  return ViewPlugin.define((view) => {
    const doc = view.dom.ownerDocument;
    const onDragOver = (event: DragEvent) => {
      if (event.defaultPrevented || !carriesFiles(event)) return;
      // Accepting the drag is what makes the webview deliver the drop here.
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
    };
    const onDrop = (event: DragEvent) => {
      if (event.defaultPrevented) return;
      const files = Array.from(event.dataTransfer?.files ?? []);
      if (files.length === 0) return;
      event.preventDefault();
      for (const file of files)
        void stageFileIntoEditor(view, file, "drop", deps, deps.notify);
    };
    doc.addEventListener("dragover", onDragOver);
    doc.addEventListener("drop", onDrop);
    return {
      destroy() {
        doc.removeEventListener("dragover", onDragOver);
        doc.removeEventListener("drop", onDrop);
      },
    };
  });
}
