// Pictures and copied files that reach the page's paste event empty-handed.
// The webview hands the page nothing for a screenshot on the system clipboard
// and only the raw text of files copied in a file manager ("copy" and file:
// addresses), so such a paste is taken and the host reads the system
// clipboard itself: it stores a picture in images/ and answers its record, or
// answers the copied files' paths, which are imported like dropped files.

import type { EditorView } from "@codemirror/view";
import type { StagedDrop, StagedImage } from "../../lib/media/store";
import {
  asBlock,
  imageMarkdown,
  mediaLine,
  screenshotAlt,
} from "../../lib/media/insertForms";
import { storageFailureMessage } from "../../lib/storageFailure";
import { insertTextAt } from "./insertText";
import type { Notifier } from "./pasteFiles";
import { stopTracking, trackedRange, trackSelection } from "./pasteTracking";

/** The answer of the host command paste_clipboard_media. */
export type HostClipboardMedia =
  | { kind: "none" }
  | ({ kind: "image" } & StagedImage)
  | { kind: "files"; paths: string[] };

export interface HostClipboardDeps {
  /** Runs paste_clipboard_media; rejects with the host's error text. */
  readHostClipboard(): Promise<HostClipboardMedia>;
  recordStagedImage(image: StagedImage): Promise<string>;
  stageDroppedPath(path: string): Promise<StagedDrop | null>;
  notify: Notifier;
  logError(message: string, detail?: unknown): void;
}

/** What the page's paste event carried. */
export interface PastedFlavours {
  html: string;
  /** The plain text, or a URI list where the webview offers only that. */
  text: string;
  fileCount: number;
}

const COPIED_FILES = /^(copy|cut)\r?\n/;
const FILE_URI = /^file:/i;

function uriLines(text: string): string[] {
  return text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("#"));
}

/**
 * True when the host has to read the clipboard: the event holds no HTML and
 * no files, and its text is empty, a file manager's copied-files text or
 * nothing but file: addresses.
 */
export function needsHostClipboard(pasted: PastedFlavours): boolean {
  if (pasted.html !== "" || pasted.fileCount > 0) return false;
  const { text } = pasted;
  if (text.trim() === "") return true;
  if (COPIED_FILES.test(text)) return true;
  const lines = uriLines(text);
  return lines.length > 0 && lines.every((line) => FILE_URI.test(line));
}

const TOO_LARGE = "Clipboard image too large: ";
const STAGING_FAILURES = [
  "Failed to write image: ",
  "Failed to create images dir: ",
  "Failed to resolve app data dir: ",
];

/** The toast for a failed paste_clipboard_media. */
export function hostClipboardFailure(error: unknown): string {
  const text = typeof error === "string" ? error : String(error);
  if (text.startsWith(TOO_LARGE)) return "剪贴板中的图片太大，未粘贴";
  if (STAGING_FAILURES.some((prefix) => text.startsWith(prefix)))
    return storageFailureMessage("截图暂存失败", text);
  return "读取剪贴板失败，请重新复制后再粘贴";
}

/**
 * Asks the host for the clipboard's picture or files and inserts their links
 * at the cursor as it is when they are ready. When the host finds neither,
 * `text` (if any) replaces the selection the paste was made over, as the
 * editor's own paste would have done.
 */
export async function pasteFromHostClipboard(
  view: EditorView,
  text: string,
  deps: HostClipboardDeps,
): Promise<void> {
  const { ticket, forget } = trackSelection(view);
  const insert = (block: string, message: string) => {
    // Another note is shown now: the links do not belong in it.
    if (!trackedRange(view.state, ticket)) return;
    insertTextAt(view, block, {
      userEvent: "input.paste",
      effects: stopTracking(ticket),
    });
    deps.notify.info(message);
  };
  const failed = (message: string, detail: unknown) => {
    forget();
    deps.logError("clipboard paste failed", detail);
    deps.notify.error(message);
  };

  let media: HostClipboardMedia;
  try {
    media = await deps.readHostClipboard();
  } catch (error) {
    failed(hostClipboardFailure(error), error);
    return;
  }

  if (media.kind === "image") {
    const alt = screenshotAlt(media.mime);
    let link: string;
    try {
      link = await deps.recordStagedImage(media);
    } catch (error) {
      failed(storageFailureMessage(`${alt} 暂存失败`, error), error);
      return;
    }
    insert(
      `\n${imageMarkdown(alt, link)}\n`,
      "已暂存图片，提交时会自动上传到目标项目",
    );
    return;
  }

  if (media.kind === "files") {
    const lines: string[] = [];
    try {
      for (const path of media.paths) {
        const staged = await deps.stageDroppedPath(path);
        if (staged)
          lines.push(mediaLine(staged.kind, staged.name, staged.link));
      }
    } catch (error) {
      failed(storageFailureMessage("粘贴文件失败", error), error);
      return;
    }
    if (lines.length === 0) {
      forget();
      deps.notify.error("剪贴板中没有可粘贴的文件");
      return;
    }
    insert(
      asBlock(lines),
      `${lines.length} 个文件已插入（本地暂存，提交时自动上传）`,
    );
    return;
  }

  const range = trackedRange(view.state, ticket);
  if (!range) return;
  if (text === "") {
    forget();
    return;
  }
  view.dispatch({
    changes: { from: range.from, to: range.to, insert: text },
    selection: { anchor: range.from + text.length },
    scrollIntoView: true,
    userEvent: "input.paste",
    effects: stopTracking(ticket),
  });
}
