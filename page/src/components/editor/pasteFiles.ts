// Files pasted from the clipboard or dropped on the editor as page events:
// each is staged on its own and its link written at the cursor as it is when
// the staging finishes.

import type { EditorView } from "@codemirror/view";
import { mediaKindOfFile } from "../../lib/media/mime";
import {
  attachmentMarkdown,
  imageMarkdown,
  screenshotAlt,
  videoHtml,
} from "../../lib/media/insertForms";
import type { Notifier } from "../../shell/toastNotifier";
import { insertTextAt } from "./insertText";
import { stopTracking, trackRange, trackedRange } from "./pasteTracking";

export interface FileStaging {
  stageImageFile(file: File): Promise<string>;
  stageAttachmentFile(file: File): Promise<string>;
  stageVideoFile(file: File): Promise<string>;
}

export type { Notifier };

/**
 * Stages one file by its media kind and inserts its text form between line
 * breaks. `source` decides a picture's alternative text: a pasted screenshot
 * is named after its type, a dropped picture after the file.
 */
export function stageFileIntoEditor(
  view: EditorView,
  file: File,
  source: "paste" | "drop",
  staging: FileStaging,
  notify: Notifier,
): Promise<void> {
  const kind = mediaKindOfFile(file);
  const { head } = view.state.selection.main;
  const ticket = trackRange(view, { from: head, to: head });
  let staged: Promise<string>;
  let form: (link: string) => string;
  let done: string;
  let failed: string;
  if (kind === "image") {
    const alt = source === "paste" ? screenshotAlt(file.type) : file.name;
    staged = staging.stageImageFile(file);
    form = (link) => imageMarkdown(alt, link);
    done = "已暂存图片，提交时会自动上传到目标项目";
    failed = `${alt} 暂存失败`;
  } else if (kind === "video") {
    staged = staging.stageVideoFile(file);
    form = videoHtml;
    done = "已暂存视频，提交时会自动上传到目标项目";
    failed = `${file.name} 视频暂存失败`;
  } else {
    staged = staging.stageAttachmentFile(file);
    form = (link) => attachmentMarkdown(file.name, link);
    done = "已暂存附件，提交时会自动上传到目标项目";
    failed = `${file.name} 附件暂存失败`;
  }
  return staged.then(
    (link) => {
      // Another note is shown now: the link does not belong in it.
      if (!trackedRange(view.state, ticket)) return;
      insertTextAt(view, `\n${form(link)}\n`, {
        userEvent: "input.paste",
        effects: stopTracking(ticket),
      });
      notify.info(done);
    },
    () => {
      if (trackedRange(view.state, ticket))
        view.dispatch({ effects: stopTracking(ticket) });
      notify.error(failed);
    },
  );
}
